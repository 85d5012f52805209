// CIRCLE and ARC entities in DWG bit order, written as their DXF groups.
#include "platform/drawingsdk/io/dwg/objects/decode_state.h"
#include "platform/drawingsdk/io/dwg/objects/decode_helpers.h"
#include "platform/drawingsdk/io/dwg/objects/kind_codecs.h"

namespace dwgio {
namespace {

void CircleOrArc(Decoding& x, bool arc) {
    DwgBitReader& r = x.d();
    const DwgPoint3 c = r.BD3();
    const double radius = r.BD();
    const double thickness = r.BT();
    const DwgPoint3 n = r.BE();
    double start = 0, end = 0;
    if (arc) {
        start = r.BD();
        end = r.BD();
    }
    x.WriteEntityStart(arc ? "ARC" : "CIRCLE");
    x.w.ascii(100, "AcDbCircle");
    x.Thickness(thickness);
    x.w.point(10, c.x, c.y, c.z);
    x.w.real(40, radius);
    x.Extrusion(n);
    if (arc) {
        x.w.ascii(100, "AcDbArc");
        x.w.real(50, Decoding::Degrees(start));
        x.w.real(51, Decoding::Degrees(end));
    }
}

}  // namespace

bool DecodeCircle(Decoding& x) {
    CircleOrArc(x, false);
    return true;
}

bool DecodeArc(Decoding& x) {
    CircleOrArc(x, true);
    return true;
}

}  // namespace dwgio
