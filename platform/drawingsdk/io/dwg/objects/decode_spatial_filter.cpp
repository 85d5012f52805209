#include "platform/drawingsdk/io/dwg/objects/decode_state.h"
#include "platform/drawingsdk/io/dwg/objects/kind_codecs.h"
#include "platform/drawingsdk/io/common/dwg_read_error.h"

namespace dwgio {

// The clip boundary of a clipped block reference.
bool DecodeSpatialFilter(Decoding& x) {
    DwgBitReader& r = x.d();
    const int count = r.BS();
    if (count < 0 || static_cast<std::size_t>(count) > r.remaining() / 128)
        Fail("a clip boundary's point count is damaged");
    std::vector<DwgPoint2> points(static_cast<std::size_t>(count));
    for (DwgPoint2& p : points) p = r.RD2();
    const DwgPoint3 normal = r.BD3(), origin = r.BD3();
    const int display = r.BS();
    const int front = r.BS();
    const double frontDistance = front == 1 ? r.BD() : 0;
    const int back = r.BS();
    const double backDistance = back == 1 ? r.BD() : 0;
    double matrices[24];
    for (double& m : matrices) m = r.BD();

    DxfGroupWriter& w = x.w;
    x.WriteObjectStart("SPATIAL_FILTER", x.out.owner());
    w.ascii(100, "AcDbFilter");
    w.ascii(100, "AcDbSpatialFilter");
    w.integer(70, count);
    for (const DwgPoint2& p : points) w.point2(10, p.x, p.y);
    w.point(210, normal.x, normal.y, normal.z);
    w.point(11, origin.x, origin.y, origin.z);
    w.integer(71, display);
    w.integer(72, front);
    if (front == 1) w.real(40, frontDistance);
    w.integer(73, back);
    if (back == 1) w.real(41, backDistance);
    for (double m : matrices) w.real(40, m);
    return true;
}

}  // namespace dwgio
