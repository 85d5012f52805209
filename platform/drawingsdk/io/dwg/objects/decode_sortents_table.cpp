// Draw order tables in DWG bit order, written as their DXF groups.
#include "platform/drawingsdk/io/dwg/objects/decode_state.h"
#include "platform/drawingsdk/io/dwg/objects/decode_helpers.h"
#include "platform/drawingsdk/io/dwg/objects/kind_codecs.h"

namespace dwgio {

bool DecodeSortentsTable(Decoding& x) {
    DwgBitReader& r = x.d();
    const std::int32_t count = r.BL();
    if (count < 0 || static_cast<std::uint64_t>(count) > r.remaining() / 8 + 1) Fail("a draw order table is damaged");
    // The sort keys are handles in the data stream; the entities they order follow the block.
    std::vector<std::uint64_t> keys(static_cast<std::size_t>(count));
    for (auto& k : keys) k = r.H().value;
    const std::uint64_t block = x.H();
    x.WriteObjectStart("SORTENTSTABLE", x.out.owner());
    DxfGroupWriter& w = x.w;
    w.ascii(100, "AcDbSortentsTable");
    w.handle(330, block);
    for (std::uint64_t key : keys) {
        // Entries of erased entities have no entity left.
        const std::uint64_t entity = x.H();
        if (entity == 0) continue;
        w.handle(331, entity);
        w.handle(5, key);
    }
    return true;
}

}  // namespace dwgio
