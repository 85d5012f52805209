#pragma once
// Where recorded geometry lands: display lists hold 2D points on a view's plane. Plan views keep
// the world's x and y as they are; a view that looks along any other direction projects the
// world onto its plane (parallel projection, x right and y up on the screen, before the twist).

#include <array>
#include <cmath>
#include <vector>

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

    // Depth clipping: only what lies within [lowest, highest] of height along the view direction
    // (towards the viewer) is shown; either bound may be infinite. Plan projections show all.
    OdGsProjection clippedTo(double lowest, double highest) const;
    bool clips() const { return clipped_; }
    // The height of a point of the recorded frame (a block's own coordinates inside a block).
    double height(const OdGePoint3d& p) const { return height_.x * p.x + height_.y * p.y + height_.z * p.z + offset_; }
    // How far the heights of points within `radius` of the frame's x-y directions reach.
    double planarReach(double radius) const { return radius * std::hypot(height_.x, height_.y); }
    bool showsHeights(double from, double to) const { return !clipped_ || (to >= lowest_ && from <= highest_); }
    bool showsWhole(double from, double to) const { return !clipped_ || (from >= lowest_ && to <= highest_); }
    // Shortens a segment to the part within the clipping; false when none of it is.
    bool clip(OdGePoint3d& a, OdGePoint3d& b) const;
    // The part of a plane polygon within the clipping (empty when none is).
    std::vector<OdGePoint3d> clip(std::vector<OdGePoint3d> polygon) const;
    // The world vector that moves a point by (dx, dy) on this plane.
    OdGeVector3d worldVector(double dx, double dy) const;

    // Orders projections for keeping one display list per drawable and projection.
    using Key = std::array<double, 12>;
    Key key() const;

private:
    bool plan_ = true;
    OdGeVector3d x_{1, 0, 0}, y_{0, 1, 0}, z_{0, 0, 1};
    // height along the view direction of a recorded point: height_·p + offset_
    OdGeVector3d height_{0, 0, 1};
    double offset_ = 0.0;
    bool clipped_ = false;
    double lowest_ = 0.0, highest_ = 0.0;
};
