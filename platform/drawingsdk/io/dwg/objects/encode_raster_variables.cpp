// The raster and wipeout variables objects in DWG bit order, taken from their DXF groups.
#include "platform/drawingsdk/io/dwg/objects/encode_state.h"
#include "platform/drawingsdk/io/dwg/objects/encode_helpers.h"
#include "platform/drawingsdk/io/dwg/objects/kind_codecs.h"

namespace dwgio {
namespace {

void RasterVariables(Encoding& x) {
    x.ObjectHeader();
    const GroupView v = x.g.Subclass("AcDbRasterVariables");
    DwgBitWriter& w = x.d();
    w.BL(static_cast<std::int32_t>(v.Int(90)));
    w.BS(static_cast<std::int16_t>(v.Int(70)));
    w.BS(static_cast<std::int16_t>(v.Int(71, 1)));
    w.BS(static_cast<std::int16_t>(v.Int(72)));
}

void WipeoutVariables(Encoding& x) {
    x.ObjectHeader();
    x.d().BS(static_cast<std::int16_t>(x.g.Subclass("AcDbWipeoutVariables").Int(70)));
}

}  // namespace

std::uint16_t EncodeRasterVariables(Encoding& x, std::uint16_t type) {
    RasterVariables(x);
    return type;
}

std::uint16_t EncodeWipeoutVariables(Encoding& x, std::uint16_t type) {
    WipeoutVariables(x);
    return type;
}

}  // namespace dwgio
