// ELLIPSE entities in DWG bit order, written as their DXF groups.
#include "platform/drawingsdk/io/dwg/objects/decode_state.h"
#include "platform/drawingsdk/io/dwg/objects/decode_helpers.h"
#include "platform/drawingsdk/io/dwg/objects/kind_codecs.h"

namespace dwgio {

bool DecodeEllipse(Decoding& x) {
    DwgBitReader& r = x.d();
    const DwgPoint3 c = r.BD3(), major = r.BD3(), n = r.BD3();
    const double ratio = r.BD(), start = r.BD(), end = r.BD();
    x.WriteEntityStart("ELLIPSE");
    x.w.ascii(100, "AcDbEllipse");
    x.w.point(10, c.x, c.y, c.z);
    x.w.point(11, major.x, major.y, major.z);
    x.Extrusion(n);
    x.w.real(40, ratio);
    x.w.real(41, start);
    x.w.real(42, end);
    return true;
}

}  // namespace dwgio
