// RAY and XLINE entities in DWG bit order, taken from their DXF groups.
#include "platform/drawingsdk/io/dwg/objects/encode_state.h"
#include "platform/drawingsdk/io/dwg/objects/encode_helpers.h"
#include "platform/drawingsdk/io/dwg/objects/kind_codecs.h"

namespace dwgio {
namespace {

void RayOrXline(Encoding& x, bool ray) {
    const GroupView r = x.g.Subclass(ray ? "AcDbRay" : "AcDbXline");
    x.d().BD3(r.Point(10));
    x.d().BD3(r.Point(11, {1, 0, 0}));
}

}  // namespace

std::uint16_t EncodeRay(Encoding& x, std::uint16_t type) {
    RayOrXline(x, true);
    return type;
}

std::uint16_t EncodeXline(Encoding& x, std::uint16_t type) {
    RayOrXline(x, false);
    return type;
}

}  // namespace dwgio
