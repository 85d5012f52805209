// Raster images and wipeouts in DWG bit order, taken from their DXF groups.
#include "platform/drawingsdk/db/db_raster_image.h"
#include "platform/drawingsdk/io/dwg/objects/encode_state.h"
#include "platform/drawingsdk/io/dwg/objects/encode_helpers.h"
#include "platform/drawingsdk/io/dwg/objects/kind_codecs.h"
#include "platform/drawingsdk/io/dwg/objects/table_fields.h"

namespace dwgio {
namespace {

// Encodes images and wipeouts through one template; the two entry points differ only in the field
// table and subclass marker they pass. Fixed fields go out first, then the clip boundary, gathered
// from the raw group run and shaped by its type, and last the two handles. A type of 0 writes
// nothing and is returned as is.
template <class Image>
void RasterImage(Encoding& x, const char* marker) {
    const GroupView v = x.g.Subclass(marker);
    DwgBitWriter& w = x.d();
    w.BL(static_cast<std::int32_t>(v.Int(Field<Image, "class_version">)));
    w.BD3(v.Point(Field<Image, "insert">));
    w.BD3(v.Point(Field<Image, "u_pixel">));
    w.BD3(v.Point(Field<Image, "v_pixel">));
    const DwgPoint2 size = v.Point2(Field<Image, "image_size">);
    w.RD(size.x);
    w.RD(size.y);
    w.BS(static_cast<std::int16_t>(v.Int(Field<Image, "flags">)));
    w.B(v.Int(Field<Image, "clipping">) != 0);
    w.RC(static_cast<std::uint8_t>(v.Int(Field<Image, "brightness">)));
    w.RC(static_cast<std::uint8_t>(v.Int(Field<Image, "contrast">)));
    w.RC(static_cast<std::uint8_t>(v.Int(Field<Image, "fade">)));
    if (x.atLeast(DwgVersion::R2010)) w.B(v.Int(290) != 0);
    // The points of group 14 in order, read pairwise from the group run.
    std::vector<DwgPoint3> boundary;
    for (const CapturedGroup* g = v.begin(); g != v.end(); ++g) {
        // Each 14 opens a point and a following 24 fills in its y; a 24 before any 14 is ignored.
        if (g->code == 14)
            boundary.push_back({g->real, 0, 0});
        else if (g->code == 24 && !boundary.empty())
            boundary.back().y = g->real;
    }
    const int type = static_cast<int>(v.Int(71, 1));
    w.BS(static_cast<std::int16_t>(type));
    // Type 1, also assumed when group 71 is missing, stores two points with no count, so the list
    // is forced to that length: short ones gain zero points, long ones are cut.
    if (type == 1) {
        boundary.resize(2);
    } else {
        // DXF repeats a polygon's first vertex at its end; DWG does not.
        if (boundary.size() >= 4 && boundary.front().x == boundary.back().x &&
            boundary.front().y == boundary.back().y) {
            // Four points is the smallest closed outline: a triangle given as A, B, C, A goes out
            // with a count of 3.
            boundary.pop_back();
        }
        w.BL(static_cast<std::int32_t>(boundary.size()));
    }
    for (const DwgPoint3& p : boundary) {
        w.RD(p.x);
        w.RD(p.y);
    }
    x.H(5, v.Handle(Field<Image, "image_def_handle">));
    x.H(3, v.Handle(Field<Image, "image_def_reactor_handle">));
}

}  // namespace

std::uint16_t EncodeImage(Encoding& x, std::uint16_t type) {
    if (type) RasterImage<OdDbRasterImage>(x, "AcDbRasterImage");
    return type;
}

std::uint16_t EncodeWipeout(Encoding& x, std::uint16_t type) {
    if (type) RasterImage<OdDbWipeout>(x, "AcDbWipeout");
    return type;
}

}  // namespace dwgio
