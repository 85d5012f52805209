// Image definitions and their reactors in DWG bit order, written as their DXF groups.
#include "platform/drawingsdk/io/dwg/objects/decode_state.h"
#include "platform/drawingsdk/io/dwg/objects/decode_helpers.h"
#include "platform/drawingsdk/io/dwg/objects/kind_codecs.h"

namespace dwgio {

bool DecodeImageDefinition(Decoding& x) {
    DwgBitReader& r = x.d();
    const std::int32_t version = r.BL();
    const DwgPoint2 size = r.RD2();
    const std::wstring path = x.T();
    const bool loaded = r.B();
    const int units = r.RC();
    const DwgPoint2 pixel = r.RD2();
    x.WriteObjectStart("IMAGEDEF", x.out.owner);
    DxfGroupWriter& w = x.w;
    w.ascii(100, "AcDbRasterImageDef");
    w.integer(90, version);
    w.text(1, path);
    w.point2(10, size.x, size.y);
    w.point2(11, pixel.x, pixel.y);
    w.integer(280, loaded ? 1 : 0);
    w.integer(281, units);
    return true;
}

bool DecodeImageDefinitionReactor(Decoding& x) {
    const std::int32_t version = x.d().BL();
    x.WriteObjectStart("IMAGEDEF_REACTOR", x.out.owner);
    x.w.ascii(100, "AcDbRasterImageDefReactor");
    x.w.integer(90, version);
    x.w.handle(330, x.out.owner);
    return true;
}

}  // namespace dwgio
