// POINT entities in DWG bit order, written as their DXF groups.
#include "platform/drawingsdk/io/dwg/objects/decode_state.h"
#include "platform/drawingsdk/io/dwg/objects/decode_helpers.h"
#include "platform/drawingsdk/io/dwg/objects/kind_codecs.h"

namespace dwgio {

bool DecodePoint(Decoding& x) {
    DwgBitReader& r = x.d();
    const DwgPoint3 p = r.BD3();
    const double thickness = r.BT();
    const DwgPoint3 n = r.BE();
    const double angle = r.BD();
    x.WriteEntityStart("POINT");
    x.w.ascii(100, "AcDbPoint");
    x.w.point(10, p.x, p.y, p.z);
    x.Thickness(thickness);
    x.Extrusion(n);
    if (angle != 0) x.w.real(50, Decoding::Degrees(angle));
    return true;
}

}  // namespace dwgio
