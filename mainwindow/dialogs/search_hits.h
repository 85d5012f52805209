#pragma once
// CAdtrSearch: the hits of the text search, numbered from 1, and the zoom to one of them.

#include <memory>
#include <string>
#include <vector>

#include "drawing/search_text_result.h"
#include "platform/soui/lv_adapter.h"

class CCadConsole;

namespace SOUI {

class CAdtrSearch : public LvAdatperImpl<ILvAdapter> {
public:
    void SetConsole(std::shared_ptr<CCadConsole> console) { console_ = std::move(console); }
    // Replaces the hits with those of the console's drawing; false without a console. The list
    // is not told.
    bool Search(const std::wstring& text, bool whole_word, bool match_case);
    // Zooms the view to the hit (an index outside the hits zooms nowhere), clear of the window
    // `cover` where it lies over the view, and redraws; false without a console.
    bool ShowHit(int index, HWND cover = nullptr);
    const std::vector<SearchTextResult>& Hits() const { return hits_; }

    int getCount() override { return static_cast<int>(hits_.size()); }
    void getView(int position, SWindow* item, pugi::xml_node xml_template) override;

private:
    std::shared_ptr<CCadConsole> console_;
    std::vector<SearchTextResult> hits_;
};

}  // namespace SOUI
