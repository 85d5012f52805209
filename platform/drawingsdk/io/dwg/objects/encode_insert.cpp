// Block references (INSERT, MINSERT) in DWG bit order, taken from their DXF groups; tables
// place their block the same way.
#include "platform/drawingsdk/db/db_block_reference.h"
#include "platform/drawingsdk/io/dwg/objects/encode_state.h"
#include "platform/drawingsdk/io/dwg/objects/encode_helpers.h"
#include "platform/drawingsdk/io/dwg/objects/kind_codecs.h"

namespace dwgio {
namespace {

bool Is(const OdDbObject& o, OdRxClass* c) { return o.isKindOf(c); }

void Insert(Encoding& x, bool multiple) {
    const GroupView i = x.g.Subclass(multiple ? "AcDbMInsertBlock" : "AcDbBlockReference");
    DwgBitWriter& w = x.d();
    w.BD3(i.Point(10));
    WriteInsertScale(x, i);
    w.BD(i.Angle(50));
    w.BD3(i.Point(210, kZAxis));
    const bool attributes = !x.place.owned.empty();
    w.B(attributes);
    if (attributes) WriteOwnedCount(x);
    if (multiple) {
        w.BS(static_cast<std::int16_t>(i.Int(70, 1)));
        w.BS(static_cast<std::int16_t>(i.Int(71, 1)));
        w.BD(i.Real(44));
        w.BD(i.Real(45));
    }
    x.H(5, x.ctx.Symbol(SymbolKind::Block, i.Text(2)));
    if (attributes) WriteOwnedList(x);
}

}  // namespace

void WriteInsertScale(Encoding& x, const GroupView& reference) {
    DwgBitWriter& w = x.d();
    const double sx = reference.Real(41, 1), sy = reference.Real(42, 1), sz = reference.Real(43, 1);
    if (sx == 1 && sy == 1 && sz == 1) {
        w.BB(3);
    } else if (sx == 1) {
        w.BB(1);
        w.DD(sy, 1.0);
        w.DD(sz, 1.0);
    } else if (sy == sx && sz == sx) {
        w.BB(2);
        w.RD(sx);
    } else {
        w.BB(0);
        w.RD(sx);
        w.DD(sy, sx);
        w.DD(sz, sx);
    }
}

std::uint16_t EncodeInsert(Encoding& x, std::uint16_t) {
    const OdDbObject& o = x.object;
    if (Is(o, OdDbTable::desc())) return 0;
    const bool multiple = Is(o, OdDbMInsertBlock::desc());
    Insert(x, multiple);
    return multiple ? kTypeMinsert : kTypeInsert;
}

}  // namespace dwgio
