#include "platform/drawingsdk/io/dwg/objects/encode_state.h"
#include "platform/drawingsdk/io/dwg/objects/kind_codecs.h"

namespace dwgio {

// The clip boundary of a clipped block reference; a class of its own in every version.
std::uint16_t EncodeSpatialFilter(Encoding& x, std::uint16_t type) {
    if (type == 0) return 0;
    const GroupView v = x.g.Subclass("AcDbSpatialFilter");
    std::vector<DwgPoint2> points;
    std::vector<double> matrices;
    int front = 0, back = 0;
    bool seenBack = false;
    double frontDistance = 0, backDistance = 0;
    for (const CapturedGroup* g = v.begin(); g != v.end(); ++g) {
        switch (g->code) {
            case 10: points.push_back({g->real, 0}); break;
            case 20:
                if (!points.empty()) points.back().y = g->real;
                break;
            case 72: front = static_cast<int>(g->integer); break;
            case 73:
                back = static_cast<int>(g->integer);
                seenBack = true;
                break;
            case 41: backDistance = g->real; break;
            // The front distance comes before the back clipping flag, the matrices after it.
            case 40:
                if (!seenBack && front == 1)
                    frontDistance = g->real;
                else
                    matrices.push_back(g->real);
                break;
            default: break;
        }
    }
    x.ObjectHeader();
    DwgBitWriter& w = x.d();
    w.BS(static_cast<std::int16_t>(points.size()));
    for (const DwgPoint2& p : points) {
        w.RD(p.x);
        w.RD(p.y);
    }
    const DwgPoint3 normal = v.Point(210, {0, 0, 1}), origin = v.Point(11);
    for (double c : {normal.x, normal.y, normal.z, origin.x, origin.y, origin.z}) w.BD(c);
    w.BS(static_cast<std::int16_t>(v.Int(71, 1)));
    w.BS(static_cast<std::int16_t>(front));
    if (front == 1) w.BD(frontDistance);
    w.BS(static_cast<std::int16_t>(back));
    if (back == 1) w.BD(backDistance);
    // Identity where the drawing has fewer entries than the two 4x3 matrices.
    for (std::size_t i = 0; i < 24; ++i)
        w.BD(i < matrices.size() ? matrices[i] : (i % 12) % 4 == (i % 12) / 4 ? 1.0 : 0.0);
    return type;
}

}  // namespace dwgio
