/*
 * Converts both points to the user's coordinates when a system is given, takes the angle of their
 * x and y difference, and hands it on less the base angle.
 */
#include "commands/trackers/point_to_orient_tracker.h"

#include <cmath>
#include <numbers>

OdEdPointTrackerPtr DbPointToOrientTracker::create(const OdGePoint3d& base, OdEdRealTracker* target,
                                                   const OdUnitsFormatter* ucs, double baseAngle) {
    return OdRxObjectImpl<DbPointToOrientTracker>::createObject(base, target, ucs, baseAngle);
}

void DbPointToOrientTracker::setValue(const OdGePoint3d& point) {
    if (target_) target_->setValue(angle(base_, point, ucs_, baseAngle_));
}

double DbPointToOrientTracker::angle(const OdGePoint3d& base, const OdGePoint3d& point, const OdUnitsFormatter* ucs,
                                     double baseAngle) {
    const OdGePoint3d b = ucs ? ucs->toUserUcs(base) : base;
    const OdGePoint3d p = ucs ? ucs->toUserUcs(point) : point;
    double a = std::atan2(p.y - b.y, p.x - b.x);
    // atan2 answers from -π to π; an offset of (-1, -1) gives -3π/4, which becomes 5π/4.
    if (a < 0) a += 2 * std::numbers::pi;
    return a - baseAngle;
}
