// SOLID and TRACE entities in DWG bit order, written as their DXF groups.
#include "platform/drawingsdk/io/dwg/objects/decode_state.h"
#include "platform/drawingsdk/io/dwg/objects/decode_helpers.h"
#include "platform/drawingsdk/io/dwg/objects/kind_codecs.h"

namespace dwgio {
namespace {

void SolidOrTrace(Decoding& x, bool trace) {
    DwgBitReader& r = x.d();
    const double thickness = r.BT();
    const double elevation = r.BD();
    DwgPoint2 c[4];
    for (auto& p : c) p = r.RD2();
    const DwgPoint3 n = r.BE();
    x.WriteEntityStart(trace ? "TRACE" : "SOLID");
    x.w.ascii(100, "AcDbTrace");
    x.Thickness(thickness);
    for (int i = 0; i < 4; ++i) x.w.point(10 + i, c[i].x, c[i].y, elevation);
    x.Extrusion(n);
}

}  // namespace

bool DecodeSolid(Decoding& x) {
    SolidOrTrace(x, false);
    return true;
}

bool DecodeTrace(Decoding& x) {
    SolidOrTrace(x, true);
    return true;
}

}  // namespace dwgio
