// Raster images and wipeouts in DWG bit order, taken from their DXF groups.
#include "platform/drawingsdk/io/dwg/objects/encode_state.h"
#include "platform/drawingsdk/io/dwg/objects/encode_helpers.h"
#include "platform/drawingsdk/io/dwg/objects/kind_codecs.h"

namespace dwgio {
namespace {

void RasterImage(Encoding& x, bool wipeout) {
    const GroupView v = x.g.Subclass(wipeout ? "AcDbWipeout" : "AcDbRasterImage");
    DwgBitWriter& w = x.d();
    w.BL(static_cast<std::int32_t>(v.Int(90)));
    w.BD3(v.Point(10));
    w.BD3(v.Point(11, {1, 0, 0}));
    w.BD3(v.Point(12, {0, 1, 0}));
    const DwgPoint3 size = v.Point(13, {1, 1, 0});
    w.RD(size.x);
    w.RD(size.y);
    w.BS(static_cast<std::int16_t>(v.Int(70)));
    w.B(v.Int(280) != 0);
    w.RC(static_cast<std::uint8_t>(v.Int(281, 50)));
    w.RC(static_cast<std::uint8_t>(v.Int(282, 50)));
    w.RC(static_cast<std::uint8_t>(v.Int(283)));
    if (x.atLeast(DwgVersion::R2010)) w.B(v.Int(290) != 0);
    // The points of group 14 in order, read pairwise from the group run.
    std::vector<DwgPoint3> boundary;
    for (const CapturedGroup* g = v.begin(); g != v.end(); ++g) {
        if (g->code == 14)
            boundary.push_back({g->real, 0, 0});
        else if (g->code == 24 && !boundary.empty())
            boundary.back().y = g->real;
    }
    const int type = static_cast<int>(v.Int(71, 1));
    w.BS(static_cast<std::int16_t>(type));
    if (type == 1) {
        boundary.resize(2);
    } else {
        // DXF repeats a polygon's first vertex at its end; DWG does not.
        if (boundary.size() >= 4 && boundary.front().x == boundary.back().x &&
            boundary.front().y == boundary.back().y) {
            boundary.pop_back();
        }
        w.BL(static_cast<std::int32_t>(boundary.size()));
    }
    for (const DwgPoint3& p : boundary) {
        w.RD(p.x);
        w.RD(p.y);
    }
    x.H(5, v.Handle(340));
    x.H(3, v.Handle(360));
}

}  // namespace

std::uint16_t EncodeImage(Encoding& x, std::uint16_t type) {
    if (type) RasterImage(x, false);
    return type;
}

std::uint16_t EncodeWipeout(Encoding& x, std::uint16_t type) {
    if (type) RasterImage(x, true);
    return type;
}

}  // namespace dwgio
