// Block references (INSERT, MINSERT) in DWG bit order, written as their DXF groups; tables
// place their block the same way.
#include "platform/drawingsdk/db/db_block_reference.h"
#include "platform/drawingsdk/io/dwg/objects/decode_state.h"
#include "platform/drawingsdk/io/dwg/objects/decode_helpers.h"
#include "platform/drawingsdk/io/dwg/objects/kind_codecs.h"
#include "platform/drawingsdk/io/dwg/objects/table_fields.h"

namespace dwgio {
namespace {

// Decodes single and arrayed block references through one routine, with a flag choosing the array
// fields and the subclass name. The placement is read first, then the attribute flag and array
// data, then the handles; writing starts once all of that is in locals. Reading and writing a
// placement are separate functions visible outside, so that tables can share them.
void Insert(Decoding& x, bool multiple) {
    DwgBitReader& r = x.d();
    const InsertPlacement placement = ReadInsertPlacement(x);
    const bool hasAttributes = r.B();
    std::uint32_t owned = 0;
    // Older files store no count. There owned stays 0 and ReadOwnedList takes the first and last
    // handles instead.
    if (x.atLeast(DwgVersion::R2004) && hasAttributes) {
        owned = static_cast<std::uint32_t>(r.BL());
        // Checked before ReadOwnedList loops over it. The owned items are handles, so the handle
        // stream counts towards the available bits.
        CheckCount(x, owned, 8, CountedIn::DataAndHandles);
    }
    int columns = 1, rows = 1;
    double columnSpacing = 0, rowSpacing = 0;
    if (multiple) {
        columns = r.BS();
        rows = r.BS();
        columnSpacing = r.BD();
        rowSpacing = r.BD();
    }
    // The block's handle precedes those of the attributes, so this read must come before
    // ReadOwnedList.
    const std::uint64_t block = x.H();
    // Without attributes there is no closing SEQEND handle either, so the whole call is skipped.
    if (hasAttributes) ReadOwnedList(x, owned);
    // Both kinds are INSERT in DXF; the subclass tells them apart.
    x.WriteEntityStart("INSERT");
    DxfGroupWriter& w = x.w;
    w.ascii(100, multiple ? "AcDbMInsertBlock" : "AcDbBlockReference");
    if (hasAttributes) w.integer(Field<OdDbBlockReference, "attribs_follow">.code, 1);
    WriteInsertPlacement(x, block, placement);
    if (multiple) {
        using M = OdDbMInsertBlock;
        w.integer(Field<M, "column_count">.code, columns);
        w.integer(Field<M, "row_count">.code, rows);
        w.real(Field<M, "column_spacing">.code, columnSpacing);
        w.real(Field<M, "row_spacing">.code, rowSpacing);
    }
    // WriteInsertPlacement leaves the normal to its caller, which lets the array groups come
    // before it.
    x.OptionalPoint(Field<OdDbBlockReference, "extrusion">, placement.normal);
}

// The scale comes as a two-bit form, then what it leaves unsaid.
DwgPoint3 ReadInsertScale(Decoding& x) {
    DwgBitReader& r = x.d();
    DwgPoint3 scale{1, 1, 1};
    // A two-bit form can only be 0 to 3, so 4 is free to stand for older files, which store the
    // full triple.
    switch (x.atLeast(DwgVersion::R2000) ? r.BB() : 4) {
        case 4: scale = r.BD3(); break;
        case 3: break;
        // x stays 1 and is not stored; y and z are coded against a default of 1.
        case 1:
            scale.y = r.DD(1.0);
            scale.z = r.DD(1.0);
            break;
        // One number serves all three axes: 2.5 gives (2.5, 2.5, 2.5).
        case 2:
            scale.x = r.RD();
            scale.y = scale.z = scale.x;
            break;
        // Form 0 codes y and z against x, so x has to be read first.
        default:
            scale.x = r.RD();
            scale.y = r.DD(scale.x);
            scale.z = r.DD(scale.x);
            break;
    }
    return scale;
}

}  // namespace

InsertPlacement ReadInsertPlacement(Decoding& x) {
    DwgBitReader& r = x.d();
    InsertPlacement placement;
    placement.point = r.BD3();
    placement.scale = ReadInsertScale(x);
    placement.rotation = r.BD();
    placement.normal = r.BD3();
    return placement;
}

void WriteInsertPlacement(Decoding& x, std::uint64_t block, const InsertPlacement& placement) {
    const DwgPoint3& p = placement.point;
    const DwgPoint3& scale = placement.scale;
    using B = OdDbBlockReference;
    x.WriteName(Field<B, "name">.code, block);
    WritePoint(x.w, Field<B, "insert">.code, p);
    x.OptionalReal(Field<B, "xscale">, scale.x);
    x.OptionalReal(Field<B, "yscale">, scale.y);
    x.OptionalReal(Field<B, "zscale">, scale.z);
    x.OptionalAngle(Field<B, "rotation">, placement.rotation);
}

bool DecodeInsert(Decoding& x) {
    Insert(x, false);
    return true;
}

bool DecodeMinsert(Decoding& x) {
    Insert(x, true);
    return true;
}

}  // namespace dwgio
