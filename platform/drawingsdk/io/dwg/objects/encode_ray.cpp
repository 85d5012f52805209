// RAY and XLINE entities in DWG bit order, taken from their DXF groups.
#include "platform/drawingsdk/db/db_ray.h"
#include "platform/drawingsdk/io/dwg/objects/encode_state.h"
#include "platform/drawingsdk/io/dwg/objects/encode_helpers.h"
#include "platform/drawingsdk/io/dwg/objects/kind_codecs.h"
#include "platform/drawingsdk/io/dwg/objects/table_fields.h"

namespace dwgio {
namespace {

template <class Line>
void RayOrXline(Encoding& x, const char* marker) {
    const GroupView r = x.g.Subclass(marker);
    x.d().BD3(r.Point(Field<Line, "start">));
    x.d().BD3(r.Point(Field<Line, "unit_vector">));
}

}  // namespace

std::uint16_t EncodeRay(Encoding& x, std::uint16_t type) {
    RayOrXline<OdDbRay>(x, "AcDbRay");
    return type;
}

std::uint16_t EncodeXline(Encoding& x, std::uint16_t type) {
    RayOrXline<OdDbXline>(x, "AcDbXline");
    return type;
}

}  // namespace dwgio
