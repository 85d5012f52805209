#include "platform/drawingsdk/gs/view_projection.h"

#include <algorithm>
#include <cmath>

OdGsProjection OdGsProjection::lookingFrom(const OdGeVector3d& direction) {
    OdGsProjection p;
    const double length = direction.length();
    if (!(length > 0) || !std::isfinite(length)) return p;
    const OdGeVector3d z = direction / length;
    if (std::abs(z.x) < 1e-12 && std::abs(z.y) < 1e-12 && z.z > 0) return p;
    p.plan_ = false;
    p.z_ = z;
    p.height_ = z;
    p.x_ = odgeArbitraryXAxis(z);
    p.y_ = z.crossProduct(p.x_);
    return p;
}

OdAffine2d OdGsProjection::ofObjectPlane(const OdGeVector3d& normal, double elevation) const {
    const bool upright =
        normal.isZeroLength() || (std::abs(normal.x) < 1e-12 && std::abs(normal.y) < 1e-12 && normal.z > 0);
    if (plan_ && upright) return {};
    const OdGeMatrix3d m = upright ? OdGeMatrix3d() : OdGeMatrix3d::planeToWorld(normal);
    const OdGePoint3d o = m * OdGePoint3d(0, 0, elevation);
    const OdGeVector2d x = vector(m * OdGeVector3d(1, 0, 0)), y = vector(m * OdGeVector3d(0, 1, 0));
    const OdGePoint2d at = point(o);
    return {x.x, x.y, y.x, y.y, at.x, at.y};
}

OdAffine2d OdGsProjection::placing(const OdGeMatrix3d& m) const {
    if (plan_) return {m.entry[0][0], m.entry[1][0], m.entry[0][1], m.entry[1][1], m.entry[0][3], m.entry[1][3]};
    const OdGePoint2d at = point(OdGePoint3d(m.entry[0][3], m.entry[1][3], m.entry[2][3]));
    return OdAffine2d::translation(at.x, at.y);
}

OdGsProjection OdGsProjection::through(const OdGeMatrix3d& m) const {
    if (plan_) return *this;
    OdGsProjection p = *this;
    // rows of (this × m): each row of the projection taken through m's columns
    auto row = [&m](const OdGeVector3d& r) {
        return OdGeVector3d(r.x * m.entry[0][0] + r.y * m.entry[1][0] + r.z * m.entry[2][0],
                            r.x * m.entry[0][1] + r.y * m.entry[1][1] + r.z * m.entry[2][1],
                            r.x * m.entry[0][2] + r.y * m.entry[1][2] + r.z * m.entry[2][2]);
    };
    p.x_ = row(x_);
    p.y_ = row(y_);
    p.height_ = row(height_);
    p.offset_ = height(OdGePoint3d(m.entry[0][3], m.entry[1][3], m.entry[2][3]));
    return p;
}

OdGeMatrix3d OdGsProjection::matrix() const {
    OdGeMatrix3d m;
    if (plan_) return m;
    const OdGeVector3d rows[3] = {x_, y_, z_};
    for (int i = 0; i < 3; ++i) {
        m.entry[i][0] = rows[i].x;
        m.entry[i][1] = rows[i].y;
        m.entry[i][2] = rows[i].z;
    }
    return m;
}

OdGeVector3d OdGsProjection::worldVector(double dx, double dy) const {
    if (plan_) return {dx, dy, 0};
    return x_ * dx + y_ * dy;
}

OdGsProjection OdGsProjection::clippedTo(double lowest, double highest) const {
    OdGsProjection p = *this;
    p.clipped_ = !plan_ && !(std::isnan(lowest) || std::isnan(highest));
    p.lowest_ = lowest;
    p.highest_ = highest;
    return p;
}

bool OdGsProjection::clip(OdGePoint3d& a, OdGePoint3d& b) const {
    if (!clipped_) return true;
    const double ha = height(a), hb = height(b);
    if (std::max(ha, hb) < lowest_ || std::min(ha, hb) > highest_) return false;
    const OdGePoint3d from = a, to = b;
    // where the segment crosses a bound, as a share of its way from a to b
    auto at = [&](double h) { return from + (to - from) * ((h - ha) / (hb - ha)); };
    if (ha < lowest_) a = at(lowest_);
    if (ha > highest_) a = at(highest_);
    if (hb < lowest_) b = at(lowest_);
    if (hb > highest_) b = at(highest_);
    return true;
}

std::vector<OdGePoint3d> OdGsProjection::clip(std::vector<OdGePoint3d> polygon) const {
    if (!clipped_) return polygon;
    // cut by each bound in turn: keep the corners on the shown side and the crossings
    for (const double sign : {1.0, -1.0}) {
        const double bound = sign > 0 ? lowest_ : highest_;
        auto inside = [&](const OdGePoint3d& p) { return sign * (height(p) - bound) >= 0; };
        std::vector<OdGePoint3d> kept;
        for (std::size_t i = 0; i < polygon.size(); ++i) {
            const OdGePoint3d& a = polygon[i];
            const OdGePoint3d& b = polygon[(i + 1) % polygon.size()];
            if (inside(a)) kept.push_back(a);
            if (inside(a) != inside(b)) {
                const double ha = height(a), hb = height(b);
                kept.push_back(a + (b - a) * ((bound - ha) / (hb - ha)));
            }
        }
        polygon = std::move(kept);
    }
    return polygon;
}

OdGsProjection::Key OdGsProjection::key() const {
    if (plan_) return {};
    if (!clipped_) return {1, x_.x, x_.y, x_.z, y_.x, y_.y, y_.z};
    // a block's list depends on the heights its place gives it
    return {1, x_.x, x_.y, x_.z, y_.x, y_.y, y_.z, height_.x, height_.y, height_.z, lowest_ - offset_, highest_ - offset_};
}
