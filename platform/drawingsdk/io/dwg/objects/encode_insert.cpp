// Block references (INSERT, MINSERT) in DWG bit order, taken from their DXF groups; tables
// place their block the same way.
#include "platform/drawingsdk/db/db_block_reference.h"
#include "platform/drawingsdk/io/dwg/objects/encode_state.h"
#include "platform/drawingsdk/io/dwg/objects/encode_helpers.h"
#include "platform/drawingsdk/io/dwg/objects/kind_codecs.h"
#include "platform/drawingsdk/io/dwg/objects/table_fields.h"

namespace dwgio {
namespace {

// Writes where a block is placed, how it is scaled and turned, and which block and attributes
// belong to it. EncodeInsert chooses the single or the multiple form from the object's class, and
// Insert then writes the fields in order. WriteInsertScale has external linkage, so code outside
// this unit can write a scale the same way. A table gets 0 here before any field is written.
bool Is(const OdDbObject& o, OdRxClass* c) { return o.isKindOf(c); }

void Insert(Encoding& x, bool multiple) {
    const GroupView i = x.g.Subclass(multiple ? "AcDbMInsertBlock" : "AcDbBlockReference");
    DwgBitWriter& w = x.d();
    using B = OdDbBlockReference;
    w.BD3(i.Point(Field<B, "insert">));
    WriteInsertScale(x, i);
    w.BD(i.Angle(Field<B, "rotation">));
    w.BD3(i.Point(Field<B, "extrusion">));
    // One flag governs the bit, the count and the handle list at the end, so the three agree.
    const bool attributes = !x.place.owned.empty();
    w.B(attributes);
    if (attributes) WriteOwnedCount(x);
    if (multiple) {
        using M = OdDbMInsertBlock;
        w.BS(static_cast<std::int16_t>(i.Int(Field<M, "column_count">)));
        w.BS(static_cast<std::int16_t>(i.Int(Field<M, "row_count">)));
        w.BD(i.Real(Field<M, "column_spacing">));
        w.BD(i.Real(Field<M, "row_spacing">));
    }
    x.H(5, x.ctx.Symbol(SymbolKind::Block, i.Text(Field<B, "name">)));
    if (attributes) WriteOwnedList(x);
}

}  // namespace

// The two-bit selector says which scales follow: (1,1,1) writes 3 and nothing more, (1,2,3) writes
// 1 and then y and z against 1.0, (2,2,2) writes 2 and a single 2, and (2,3,2) writes 0, x in
// full, then y and z against x. The all-ones case must be tested first, since it would also
// satisfy the two tests after it.
void WriteInsertScale(Encoding& x, const GroupView& reference) {
    DwgBitWriter& w = x.d();
    using B = OdDbBlockReference;
    const double sx = reference.Real(Field<B, "xscale">), sy = reference.Real(Field<B, "yscale">),
                 sz = reference.Real(Field<B, "zscale">);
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
