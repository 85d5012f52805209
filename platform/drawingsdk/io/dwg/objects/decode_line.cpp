// LINE entities in DWG bit order, written as their DXF groups.
#include "platform/drawingsdk/db/db_line.h"
#include "platform/drawingsdk/io/dwg/objects/common_entity_fields.h"
#include "platform/drawingsdk/io/dwg/objects/decode_state.h"
#include "platform/drawingsdk/io/dwg/objects/decode_helpers.h"
#include "platform/drawingsdk/io/dwg/objects/kind_codecs.h"
#include "platform/drawingsdk/io/dwg/objects/table_fields.h"

namespace dwgio {

// Reads a line's ends, thickness and normal into a struct, apart from the writing in DecodeLine,
// so the fields can be had without producing DXF.
LineFields ReadLineFields(Decoding& x) {
    DwgBitReader& r = x.d();
    LineFields l;
    DwgPoint3& a = l.start;
    DwgPoint3& b = l.end;
    if (!x.atLeast(DwgVersion::R2000)) {
        a = r.BD3();
        b = r.BD3();
    } else {
        const bool zIsZero = r.B();
        a.x = r.RD();
        // From R2000 on the end is coded against the start, one axis at a time. Each start value
        // must be read before its end value, and x before y.
        b.x = r.DD(a.x);
        a.y = r.RD();
        b.y = r.DD(a.y);
        // When the flag says both z values are zero, neither is in the stream.
        if (!zIsZero) {
            a.z = r.RD();
            b.z = r.DD(a.z);
        }
    }
    l.thickness = r.BT();
    l.normal = r.BE();
    return l;
}

bool DecodeLine(Decoding& x) {
    const LineFields l = ReadLineFields(x);
    x.WriteEntityStart("LINE");
    x.w.ascii(100, "AcDbLine");
    x.OptionalReal(Field<OdDbLine, "thickness">, l.thickness);
    WritePoint(x.w, Field<OdDbLine, "start">.code, l.start);
    WritePoint(x.w, Field<OdDbLine, "end">.code, l.end);
    x.OptionalPoint(Field<OdDbLine, "extrusion">, l.normal);
    return true;
}

}  // namespace dwgio
