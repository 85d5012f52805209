#include "platform/drawingsdk/gs/gi_geometry.h"

#include <cmath>
#include <vector>

#include "platform/drawingsdk/text/font_cache.h"
#include "platform/drawingsdk/text/text_layout.h"

void OdGiSubEntityTraits::setColor(std::uint16_t index) {
    if (index == 0)
        traits_.color = {OdGsColor::Kind::kByBlock, 0};
    else if (index >= 256)
        traits_.color = {OdGsColor::Kind::kByLayer, 256};
    else
        traits_.color = OdGsColor::index(index);
    apply();
}

void OdGiSubEntityTraits::setTrueColor(std::uint32_t rgb) {
    traits_.color = OdGsColor::rgb(rgb & 0xFFFFFF);
    apply();
}

void OdGiSubEntityTraits::setLayer(std::uint32_t layerIndex) {
    traits_.layer = layerIndex;
    apply();
}

void OdGiSubEntityTraits::setLineWeight(std::int16_t lineweight) {
    traits_.lineweight = lineweight;
    apply();
}

void OdGiSubEntityTraits::setTransparency(std::uint8_t alpha) {
    traits_.alpha = alpha;
    apply();
}

std::vector<OdGePoint2d> OdGiWorldGeometry::flat(int n, const OdGePoint3d* pts) const {
    std::vector<OdGePoint2d> out;
    for (int i = 0; pts && i < n; ++i) out.push_back(projection_.point(pts[i]));
    return out;
}

OdGsArc OdGiWorldGeometry::arc(const OdGePoint3d& c, double r, double from, double to) const {
    if (projection_.isPlan()) return {{c.x, c.y}, {r, 0}, {0, r}, from, to};
    return {projection_.point(c), projection_.vector({r, 0, 0}), projection_.vector({0, r, 0}), from, to};
}

void OdGiWorldGeometry::polyline(int n, const OdGePoint3d* pts, const OdGeVector3d*, long) {
    list_.addPolyline(flat(n, pts), false);
}

void OdGiWorldGeometry::polygon(int n, const OdGePoint3d* pts) {
    if (traits_.fillType() == kOdGiFillAlways)
        list_.addFill({flat(n, pts)});
    else
        list_.addPolyline(flat(n, pts), true);
}

void OdGiWorldGeometry::circle(const OdGePoint3d& c, double r, const OdGeVector3d&) {
    list_.addArc(arc(c, r, 0, 2 * M_PI));
}

void OdGiWorldGeometry::circularArc(const OdGePoint3d& c, double r, const OdGeVector3d& normal,
                                    const OdGeVector3d& start, double sweep, OdGiArcType type) {
    if (!(r > 0) || !std::isfinite(sweep) || sweep == 0) return;
    const double a0 = std::atan2(start.y, start.x);
    // a clockwise arc (sweep < 0, or seen from below) runs the other way round
    const double s = normal.z < 0 ? -sweep : sweep;
    const double from = s > 0 ? a0 : a0 + s, to = s > 0 ? a0 + s : a0;
    list_.addArc(arc(c, r, from, to));
    if (type == kOdGiArcSimple) return;
    const OdGePoint2d p0 = projection_.point({c.x + r * std::cos(from), c.y + r * std::sin(from), c.z});
    const OdGePoint2d p1 = projection_.point({c.x + r * std::cos(to), c.y + r * std::sin(to), c.z});
    const OdGePoint2d centre = projection_.point(c);
    if (type == kOdGiArcChord)
        list_.addPolyline({p0, p1}, false);
    else
        list_.addPolyline({p0, centre, p1}, false);
}

void OdGiWorldGeometry::text(const OdGePoint3d& position, const OdGeVector3d&, const OdGeVector3d& direction,
                             double height, double width, double oblique, const std::wstring& message) {
    OdSingleLineText t;
    t.text.assign(message.begin(), message.end());
    t.fonts = {OdFontCache::instance().defaultFont(), nullptr};
    t.height = height;
    t.widthFactor = width > 0 ? width : 1.0;
    t.oblique = oblique;
    t.rotation = std::atan2(direction.y, direction.x);
    t.position = {position.x, position.y};
    // the text lies in the world's x-y plane at the position's height
    list_.addText(std::make_shared<OdTextLayout>(layoutSingleLineText(t)),
                  projection_.ofObjectPlane(OdGeVector3d::kZAxis, position.z));
}
