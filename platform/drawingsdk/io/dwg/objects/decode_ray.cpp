// RAY and XLINE entities in DWG bit order, written as their DXF groups.
#include "platform/drawingsdk/io/dwg/objects/decode_state.h"
#include "platform/drawingsdk/io/dwg/objects/decode_helpers.h"
#include "platform/drawingsdk/io/dwg/objects/kind_codecs.h"

namespace dwgio {
namespace {

void RayOrXline(Decoding& x, bool ray) {
    DwgBitReader& r = x.d();
    const DwgPoint3 p = r.BD3(), v = r.BD3();
    x.WriteEntityStart(ray ? "RAY" : "XLINE");
    x.w.ascii(100, ray ? "AcDbRay" : "AcDbXline");
    x.w.point(10, p.x, p.y, p.z);
    x.w.point(11, v.x, v.y, v.z);
}

}  // namespace

bool DecodeRay(Decoding& x) {
    RayOrXline(x, true);
    return true;
}

bool DecodeXline(Decoding& x) {
    RayOrXline(x, false);
    return true;
}

}  // namespace dwgio
