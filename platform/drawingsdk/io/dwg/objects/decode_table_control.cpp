// Table control objects in DWG bit order, written as the head of their DXF table.
#include "platform/drawingsdk/io/dwg/objects/decode_state.h"
#include "platform/drawingsdk/io/dwg/objects/dwg_kinds.h"
#include "platform/drawingsdk/io/dwg/objects/decode_helpers.h"
#include "platform/drawingsdk/io/dwg/objects/kind_codecs.h"

namespace dwgio {
namespace {

void TableControl(Decoding& x, const TableControlKind& c) {
    DwgBitReader& r = x.d();
    const std::uint32_t count = static_cast<std::uint32_t>(r.BL());
    CheckCount(x, count, 8, CountedIn::AnyStream);
    for (std::uint32_t i = 0; i < count; ++i) {
        const std::uint64_t h = x.H();
        if (h != 0) x.out.more().owned.push_back(h);
    }
    x.out.kind = ObjectKind::TableControl;
    x.out.more().tableName = c.table;
    // The TABLE head is written with its name first, as DXF has it.
    DxfGroupWriter& w = x.w;
    w.ascii(0, "TABLE");
    w.ascii(2, c.table);
    w.handle(5, x.s.handle);
    if (x.xdictionary != 0) {
        w.ascii(102, "{ACAD_XDICTIONARY");
        w.handle(360, x.xdictionary);
        w.ascii(102, "}");
    }
    w.handle(330, 0);
    w.ascii(100, "AcDbSymbolTable");
    w.integer(70, static_cast<std::int32_t>(x.out.more().owned.size()));
    if (c.subclass) w.ascii(100, c.subclass);
    if (c.control == kTypeBlockControl || c.control == kTypeLtypeControl) {
        // Model and paper space, or the ByLayer and ByBlock linetypes, follow the entries.
        for (int i = 0; i < 2; ++i) {
            const std::uint64_t h = x.H();
            if (h != 0) x.out.more().owned.push_back(h);
        }
    }
}

}  // namespace

bool DecodeTableControl(Decoding& x) {
    TableControl(x, *TableControlOfType(x.out.type));
    return true;
}

}  // namespace dwgio
