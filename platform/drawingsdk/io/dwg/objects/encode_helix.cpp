// HELIX entities in DWG bit order, taken from their DXF groups: a spline followed by the
// helix's own fields.
#include "platform/drawingsdk/io/dwg/container/bit_writer.h"
#include "platform/drawingsdk/io/dwg/objects/encode_helpers.h"
#include "platform/drawingsdk/io/dwg/objects/encode_state.h"
#include "platform/drawingsdk/io/dwg/objects/kind_codecs.h"
#include "platform/drawingsdk/io/dwg/objects/spline_fields.h"

namespace dwgio {

std::uint16_t EncodeHelix(Encoding& x, std::uint16_t type) {
    const GroupView spline = x.g.Subclass("AcDbSpline"), v = x.g.Subclass("AcDbHelix");
    // A helix kept as data has none of its own groups; a file before AC1015 has no such class.
    if (type == 0 || spline.empty() || v.empty() || !x.atLeast(DwgVersion::R2000)) return 0;
    EncodeSplineFields(x, spline);
    DwgBitWriter& w = x.d();
    w.BL(static_cast<std::int32_t>(v.Int(90)));
    w.BL(static_cast<std::int32_t>(v.Int(91)));
    w.BD3(v.Point(10));
    w.BD3(v.Point(11));
    w.BD3(v.Point(12, {0, 0, 1}));
    w.BD(v.Real(40));
    w.BD(v.Real(41));
    w.BD(v.Real(42));
    w.B(v.Int(290) != 0);
    w.RC(static_cast<std::uint8_t>(v.Int(280)));
    return type;
}

}  // namespace dwgio
