#pragma once
// An unbounded plane: a point on it and its normal, or a point and two axes spanning it.

#include <cmath>

#include "platform/drawingsdk/ge/ge_point.h"

class OdGePlane {
public:
    // The XY plane through the origin.
    OdGePlane() = default;
    OdGePlane(const OdGePoint3d& origin, const OdGeVector3d& normal) : origin_(origin), normal_(normal.normal()) {}
    OdGePlane(const OdGePoint3d& origin, const OdGeVector3d& uAxis, const OdGeVector3d& vAxis) {
        set(origin, uAxis, vAxis);
    }
    void set(const OdGePoint3d& origin, const OdGeVector3d& uAxis, const OdGeVector3d& vAxis) {
        origin_ = origin;
        normal_ = uAxis.crossProduct(vAxis).normal();
    }
    OdGePoint3d pointOnPlane() const { return origin_; }
    OdGeVector3d normal() const { return normal_; }
    // Signed distance along the normal.
    double signedDistanceTo(const OdGePoint3d& point) const { return normal_.dotProduct(point - origin_); }
    bool isOn(const OdGePoint3d& point, const OdGeTol& tol = OdGeContext::gTol) const {
        return std::fabs(signedDistanceTo(point)) <= tol.equalPoint;
    }
    // The foot of the perpendicular from the point.
    OdGePoint3d closestPointTo(const OdGePoint3d& point) const { return point - normal_ * signedDistanceTo(point); }
    // Where the line through the point along the direction meets the plane; false when the line
    // runs parallel to it (within the tolerance) or the plane has no normal.
    bool intersectLine(const OdGePoint3d& point, const OdGeVector3d& direction, OdGePoint3d& result,
                       const OdGeTol& tol = OdGeContext::gTol) const {
        const double along = normal_.dotProduct(direction);
        if (normal_.isZeroLength(tol) || !(std::fabs(along) > tol.equalVector * direction.length())) return false;
        result = point + direction * (-signedDistanceTo(point) / along);
        return true;
    }

private:
    OdGePoint3d origin_;
    OdGeVector3d normal_{0, 0, 1};
};
