#include <algorithm>
#include <cmath>

#include "drawing/cad_data.h"
#include "drawing/layout_extents.h"
#include "drawing/text_searcher.h"
#include "platform/drawingsdk/db/db_layout.h"
#include "platform/drawingsdk/db/db_symbol_tables.h"

namespace {

// The side of an extents box as a pixel count; the side of an empty box is 0.
int SideLength(double from, double to) {
    const double length = std::fabs(to - from);
    return std::isfinite(length) && length < 2147483647.0 ? static_cast<int>(length) : 0;
}

}  // namespace

SIZE CCadData::GetExtentsSize(int fitWidth, int fitHeight) const {
    const OdGeExtents3d extents = ActiveLayoutExtents(database_.get());
    if (!extents.isValidExtents()) return SIZE{};
    SIZE size{SideLength(extents.minPoint().x, extents.maxPoint().x),
              SideLength(extents.minPoint().y, extents.maxPoint().y)};
    if (fitWidth > 0 || fitHeight > 0) {
        if (size.cx == 0 && size.cy == 0) return SIZE{};
        // A side of 0 (a horizontal or vertical line) leaves the other side to decide.
        const double scale = std::min(size.cx > 0 ? std::max(fitWidth, 0) / double(size.cx) : HUGE_VAL,
                                      size.cy > 0 ? std::max(fitHeight, 0) / double(size.cy) : HUGE_VAL);
        size.cx = static_cast<int>(scale * size.cx);
        size.cy = static_cast<int>(scale * size.cy);
    }
    return size;
}

std::vector<OdDbObjectId> CCadData::GetLayers() const {
    std::vector<OdDbObjectId> layers;
    OdDbLayerTablePtr table = database_->getLayerTableId().safeOpenObject();
    for (OdDbSymbolTableIteratorPtr it = table->newIterator(); !it->done(); it->step())
        layers.push_back(it->objectId());
    return layers;
}

std::vector<std::wstring> CCadData::GetLayoutNames() const {
    std::vector<std::wstring> names;
    for (const OdDbObjectId& id : database_->layoutIds())
        if (OdDbLayoutPtr layout = OdDbLayout::cast(id.openObject().get()))
            names.push_back(layout->getLayoutName().c_str());
    return names;
}

std::wstring CCadData::GetActiveLayoutName() const {
    OdDbLayoutPtr layout = OdDbLayout::cast(database_->currentLayoutId().openObject().get());
    return layout ? std::wstring(layout->getLayoutName().c_str()) : std::wstring();
}

std::vector<SearchTextResult> CCadData::SearchText(const std::wstring& text, bool wholeText, bool matchCase) const {
    std::vector<SearchTextResult> results;
    CTextSearcher searcher;
    searcher.SearchText(results, database_, text, wholeText, matchCase);
    return results;
}

bool CCadData::HasOriginalFileType() const { return database_->originalFileType() != OdDb::kUndefined; }
