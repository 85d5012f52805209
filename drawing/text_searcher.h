#pragma once
// The text search of one drawing: the single- and multi-line texts of the space the user sees,
// of the blocks of its references and dimensions and, on a sheet, of model space as each
// floating viewport shows it. Without match case only A-Z fold to a-z: other letters (Ä and ä,
// Cyrillic) keep their case and Chinese texts compare unchanged.

#include <string>
#include <unordered_set>
#include <vector>

#include "drawing/search_text_result.h"
#include "platform/drawingsdk/db/db_database.h"
#include "platform/drawingsdk/db/db_viewport.h"

class CTextSearcher {
public:
    // Replaces the results with the hits in the order found; an empty text finds nothing.
    // Kernel errors (an object of an unexpected class) pass to the caller.
    void SearchText(std::vector<SearchTextResult>& results, OdDbDatabasePtr database, const std::wstring& text,
                    bool wholeText, bool matchCase);
    void SearchBlock(const OdDbBlockTableRecord& block, const OdDbViewport* parentViewport,
                     std::vector<SearchTextResult>& results);
    void SearchEntity(const OdDbEntity& entity, const OdDbViewport* parentViewport,
                      std::vector<SearchTextResult>& results);

private:
    void SearchBlockId(const OdDbObjectId& block, const OdDbViewport* parentViewport,
                       std::vector<SearchTextResult>& results);
    void SearchThroughViewport(const OdDbViewport& viewport, std::vector<SearchTextResult>& results);
    bool Matches(const std::wstring& text) const;

    std::wstring searchText_;
    bool wholeText_ = false;
    bool matchCase_ = false;
    // Blocks on the way down: a block that (through others) references itself is not entered again.
    std::unordered_set<OdDbObjectId> openBlocks_;
};
