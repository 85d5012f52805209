// LINE entities in DWG bit order, written as their DXF groups.
#include "platform/drawingsdk/db/db_line.h"
#include "platform/drawingsdk/io/dwg/objects/decode_state.h"
#include "platform/drawingsdk/io/dwg/objects/decode_helpers.h"
#include "platform/drawingsdk/io/dwg/objects/kind_codecs.h"
#include "platform/drawingsdk/io/dwg/objects/table_fields.h"

namespace dwgio {

bool DecodeLine(Decoding& x) {
    DwgBitReader& r = x.d();
    DwgPoint3 a, b;
    if (!x.atLeast(DwgVersion::R2000)) {
        a = r.BD3();
        b = r.BD3();
    } else {
        const bool zIsZero = r.B();
        a.x = r.RD();
        b.x = r.DD(a.x);
        a.y = r.RD();
        b.y = r.DD(a.y);
        if (!zIsZero) {
            a.z = r.RD();
            b.z = r.DD(a.z);
        }
    }
    const double thickness = r.BT();
    const DwgPoint3 n = r.BE();
    x.WriteEntityStart("LINE");
    x.w.ascii(100, "AcDbLine");
    x.OptionalReal(Field<OdDbLine, "thickness">, thickness);
    WritePoint(x.w, Field<OdDbLine, "start">.code, a);
    WritePoint(x.w, Field<OdDbLine, "end">.code, b);
    x.OptionalPoint(Field<OdDbLine, "extrusion">, n);
    return true;
}

}  // namespace dwgio
