// The raster and wipeout variables objects in DWG bit order, taken from their DXF groups.
#include "platform/drawingsdk/io/dwg/objects/encode_state.h"
#include "platform/drawingsdk/io/dwg/objects/encode_helpers.h"
#include "platform/drawingsdk/io/dwg/objects/kind_codecs.h"

namespace dwgio {

std::uint16_t EncodeRasterVariables(Encoding& x, std::uint16_t type) {
    x.ObjectHeader();
    const GroupView v = x.g.Subclass("AcDbRasterVariables");
    DwgBitWriter& w = x.d();
    w.BL(static_cast<std::int32_t>(v.Int(90)));
    w.BS(static_cast<std::int16_t>(v.Int(70)));
    w.BS(static_cast<std::int16_t>(v.Int(71, 1)));
    w.BS(static_cast<std::int16_t>(v.Int(72)));
    return type;
}

std::uint16_t EncodeWipeoutVariables(Encoding& x, std::uint16_t type) {
    x.ObjectHeader();
    x.d().BS(static_cast<std::int16_t>(x.g.Subclass("AcDbWipeoutVariables").Int(70)));
    return type;
}

}  // namespace dwgio
