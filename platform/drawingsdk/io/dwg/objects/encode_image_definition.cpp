// Image definitions and their reactors in DWG bit order, taken from their DXF groups.
#include "platform/drawingsdk/io/dwg/objects/encode_state.h"
#include "platform/drawingsdk/io/dwg/objects/encode_helpers.h"
#include "platform/drawingsdk/io/dwg/objects/kind_codecs.h"

namespace dwgio {

std::uint16_t EncodeImageDefinition(Encoding& x, std::uint16_t type) {
    x.ObjectHeader();
    const GroupView v = x.g.Subclass("AcDbRasterImageDef");
    DwgBitWriter& w = x.d();
    w.BL(static_cast<std::int32_t>(v.Int(90)));
    const DwgPoint3 size = v.Point(10), pixel = v.Point(11, {1, 1, 0});
    w.RD(size.x);
    w.RD(size.y);
    x.T(v.Text(1));
    w.B(v.Int(280) != 0);
    w.RC(static_cast<std::uint8_t>(v.Int(281)));
    w.RD(pixel.x);
    w.RD(pixel.y);
    return type;
}

std::uint16_t EncodeImageDefinitionReactor(Encoding& x, std::uint16_t type) {
    x.ObjectHeader();
    x.d().BL(static_cast<std::int32_t>(x.g.Subclass("AcDbRasterImageDefReactor").Int(90, 2)));
    return type;
}

}  // namespace dwgio
