#pragma once
// Axis-aligned boxes; a new box is empty (minimum above maximum) until a point is added.

#include <algorithm>

#include "platform/drawingsdk/ge/ge_matrix3d.h"

class OdGeExtents3d {
public:
    OdGeExtents3d() = default;
    OdGeExtents3d(const OdGePoint3d& min, const OdGePoint3d& max) : min_(min), max_(max) {}
    static const OdGeExtents3d kInvalid;

    const OdGePoint3d& minPoint() const { return min_; }
    const OdGePoint3d& maxPoint() const { return max_; }
    bool isValidExtents() const { return min_.x <= max_.x && min_.y <= max_.y && min_.z <= max_.z; }
    void set(const OdGePoint3d& min, const OdGePoint3d& max) {
        min_ = min;
        max_ = max;
    }
    // Inline: boxes grow by points in the inner loops of extents and display lists.
    OdGeExtents3d& addPoint(const OdGePoint3d& p) {
        min_ = {std::min(min_.x, p.x), std::min(min_.y, p.y), std::min(min_.z, p.z)};
        max_ = {std::max(max_.x, p.x), std::max(max_.y, p.y), std::max(max_.z, p.z)};
        return *this;
    }
    OdGeExtents3d& addExt(const OdGeExtents3d& e) {
        if (e.isValidExtents()) {
            addPoint(e.min_);
            addPoint(e.max_);
        }
        return *this;
    }
    void expandBy(const OdGeVector3d& v);
    void transformBy(const OdGeMatrix3d& m);
    bool contains(const OdGePoint3d& p, double tol = 0) const;
    bool intersects(const OdGeExtents3d& e) const;
    OdGePoint3d center() const { return {(min_.x + max_.x) / 2, (min_.y + max_.y) / 2, (min_.z + max_.z) / 2}; }

private:
    OdGePoint3d min_{1e20, 1e20, 1e20};
    OdGePoint3d max_{-1e20, -1e20, -1e20};
};

class OdGeExtents2d {
public:
    OdGeExtents2d() = default;
    OdGeExtents2d(const OdGePoint2d& min, const OdGePoint2d& max) : min_(min), max_(max) {}
    const OdGePoint2d& minPoint() const { return min_; }
    const OdGePoint2d& maxPoint() const { return max_; }
    bool isValidExtents() const { return min_.x <= max_.x && min_.y <= max_.y; }
    OdGeExtents2d& addPoint(const OdGePoint2d& p) {
        min_ = {std::min(min_.x, p.x), std::min(min_.y, p.y)};
        max_ = {std::max(max_.x, p.x), std::max(max_.y, p.y)};
        return *this;
    }

private:
    OdGePoint2d min_{1e20, 1e20};
    OdGePoint2d max_{-1e20, -1e20};
};
