// Draw order tables in DWG bit order, taken from their DXF groups.
#include "platform/drawingsdk/io/dwg/objects/encode_state.h"
#include "platform/drawingsdk/io/dwg/objects/encode_helpers.h"
#include "platform/drawingsdk/io/dwg/objects/kind_codecs.h"

namespace dwgio {

std::uint16_t EncodeSortentsTable(Encoding& x, std::uint16_t type) {
    x.ObjectHeader();
    const GroupView v = x.g.Subclass("AcDbSortentsTable");
    std::vector<std::pair<std::uint64_t, std::uint64_t>> entries;  // entity, sort key
    for (const CapturedGroup* g = v.begin(); g != v.end(); ++g) {
        if (g->code == 331)
            entries.push_back({ParseHandle(g->text), 0});
        else if (g->code == 5 && !entries.empty())
            entries.back().second = ParseHandle(g->text);
    }
    std::erase_if(entries, [&](const auto& e) { return !x.ctx.Holds(e.first); });
    DwgBitWriter& w = x.d();
    w.BL(static_cast<std::int32_t>(entries.size()));
    // The sort keys go to the data stream, the entities they order to the handles.
    for (const auto& e : entries) w.H(0, e.second);
    x.H(4, v.Handle(330));
    for (const auto& e : entries) x.H(4, e.first);
    return type;
}

}  // namespace dwgio
