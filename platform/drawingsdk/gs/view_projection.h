#pragma once
// Where recorded geometry lands: display lists hold 2D points on a view's plane. Plan views keep
// the world's x and y as they are; a view that looks along any other direction projects the
// world onto its plane (parallel projection, x right and y up on the screen, before the twist).

#include <array>

#include "platform/drawingsdk/ge/ge_matrix3d.h"
#include "platform/drawingsdk/ge/ge_point.h"
#include "platform/drawingsdk/text/affine2d.h"

class OdGsProjection {
public:
    // The plan projection: the world's x and y.
    OdGsProjection() = default;
    // Looking along -direction (the direction points from the target towards the viewer): the
    // plane's axes follow the arbitrary axis rule, so that the world's z points up on the screen.
    // A direction straight up (or none) gives the plan projection.
    static OdGsProjection lookingFrom(const OdGeVector3d& direction);

    bool isPlan() const { return plan_; }
    OdGePoint2d point(const OdGePoint3d& p) const {
        if (plan_) return {p.x, p.y};
        return {x_.x * p.x + x_.y * p.y + x_.z * p.z, y_.x * p.x + y_.y * p.y + y_.z * p.z};
    }
    OdGeVector2d vector(const OdGeVector3d& v) const {
        if (plan_) return {v.x, v.y};
        return {x_.x * v.x + x_.y * v.y + x_.z * v.z, y_.x * v.x + y_.y * v.y + y_.z * v.z};
    }
    // From the plane of an extrusion (object coordinates at the elevation) to this plane.
    OdAffine2d ofObjectPlane(const OdGeVector3d& normal, double elevation = 0.0) const;
    // What a block's contents record when drawn through a transform: this projection after the
    // transform's linear part (plan views record the contents as they are).
    OdGsProjection through(const OdGeMatrix3d& m) const;
    // The instance transform that places those contents: the transform's x-y plane in plan
    // views, the projected translation otherwise.
    OdAffine2d placing(const OdGeMatrix3d& m) const;
    // World points to the view's own axes, the view direction as z (rows: x, y, direction).
    OdGeMatrix3d matrix() const;
    // The world vector that moves a point by (dx, dy) on this plane.
    OdGeVector3d worldVector(double dx, double dy) const;

    // Orders projections for keeping one display list per drawable and projection.
    using Key = std::array<double, 7>;
    Key key() const;

private:
    bool plan_ = true;
    OdGeVector3d x_{1, 0, 0}, y_{0, 1, 0}, z_{0, 0, 1};
};
