// LINE entities in DWG bit order, written as their DXF groups.
#include "platform/drawingsdk/io/dwg/objects/decode_state.h"
#include "platform/drawingsdk/io/dwg/objects/decode_helpers.h"
#include "platform/drawingsdk/io/dwg/objects/kind_codecs.h"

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
    x.Thickness(thickness);
    x.w.point(10, a.x, a.y, a.z);
    x.w.point(11, b.x, b.y, b.z);
    x.Extrusion(n);
    return true;
}

}  // namespace dwgio
