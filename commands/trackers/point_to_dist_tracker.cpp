/*
 * Turns each cursor point into one number and passes it to the target. setValue goes through
 * distanceTo, which settles the view direction, and then the static distance, which keeps no state
 * and can be called alone. The view set by addDrawables is shared with viewDirection, which looks
 * for the active viewport's view when it is null. Target, coordinate system and database are plain
 * pointers and must stay valid while the tracker is used.
 */
#include "commands/trackers/point_to_dist_tracker.h"

#include <cmath>

#include "platform/drawingsdk/db/db_symbol_tables.h"
#include "platform/drawingsdk/db/db_viewport.h"
#include "platform/drawingsdk/gs/gs_view.h"

OdEdPointTrackerPtr PointToDistTracker::create(const OdGePoint3d& base, OdEdRealTracker* target, int options,
                                               const OdUnitsFormatter* ucs, OdDbDatabase* database) {
    return OdRxObjectImpl<PointToDistTracker>::createObject(base, target, options, ucs, database);
}

double PointToDistTracker::distanceTo(const OdGePoint3d& point) {
    // The viewport is looked up only when an option depends on the direction; without a database
    // the z axis stands for a plan view.
    const bool needsDirection = database_ && (options_ & (kSigned | kRayHeight));
    return distance(base_, point, options_, ucs_, needsDirection ? viewDirection() : OdGeVector3d::kZAxis);
}

OdGeVector3d PointToDistTracker::viewDirection() {
    if (!view_) {
        const OdDbObjectId active = database_->activeViewportId();
        view_ = dynamic_cast<OdGsView*>(database_->viewOfViewport(active));
        if (!view_) {
            // No view exists, so the viewport object's own direction is read; it is not kept, and
            // the next call looks for a view again.
            const OdDbObjectPtr viewport = active.openObject();
            if (const auto floating = OdDbViewport::cast(viewport.get())) return floating->viewDirection().normal();
            if (const auto tiled = OdDbViewportTableRecord::cast(viewport.get())) return tiled->viewDirection().normal();
            return OdGeVector3d::kZAxis;
        }
    }
    return (view_->position() - view_->target()).normal();
}

void PointToDistTracker::setValue(const OdGePoint3d& point) {
    if (target_) target_->setValue(distanceTo(point));
}

int PointToDistTracker::addDrawables(OdGsView* view) {
    view_ = view;
    return target_ ? target_->addDrawables(view) : 0;
}

void PointToDistTracker::removeDrawables(OdGsView* view) {
    if (target_) target_->removeDrawables(view);
}

namespace {

// Where the line through `from` along `direction` meets the plane through `origin` with that
// normal; false when it runs parallel to the plane.
bool hitPlane(const OdGePoint3d& from, const OdGeVector3d& direction, const OdGePoint3d& origin,
              const OdGeVector3d& normal, OdGePoint3d& hit) {
    const double along = direction.dotProduct(normal);
    if (std::abs(along) <= 1e-12) return false;
    // The length of the direction cancels out. From (4, 7, 3) along (0, -1, 0) to the plane y = 1
    // the factor is -6 / -1 = 6, which gives (4, 1, 3).
    hit = from + direction * ((origin - from).dotProduct(normal) / along);
    return true;
}

}  // namespace

double PointToDistTracker::distance(const OdGePoint3d& base, const OdGePoint3d& point, int options,
                                    const OdUnitsFormatter* ucs, const OdGsView* view) {
    return distance(base, point, options, ucs,
                    view ? (view->position() - view->target()).normal() : OdGeVector3d::kZAxis);
}

double PointToDistTracker::distance(const OdGePoint3d& base, const OdGePoint3d& point, int options,
                                    const OdUnitsFormatter* ucs, const OdGeVector3d& viewDirection) {
    OdGeVector3d v = point - base;
    if ((options & kSigned) && ucs) v = ucs->toUserUcs(point) - ucs->toUserUcs(base);
    if (options & kNoHeight) v.z = 0.0;
    double result = v.length();
    if (!ucs || !(options & (kSigned | kRayHeight))) return result;

    const OdGeVector3d viewDir = viewDirection;
    if (viewDir.isZeroLength()) return result;
    // Subtracting the mapped origin leaves pure axis directions, wherever the system's origin
    // lies.
    const OdGePoint3d origin = ucs->fromUserUcs(OdGePoint3d::kOrigin);
    const OdGeVector3d x = ucs->fromUserUcs(OdGePoint3d(1, 0, 0)) - origin;
    const OdGeVector3d y = ucs->fromUserUcs(OdGePoint3d(0, 1, 0)) - origin;
    const OdGeVector3d z = x.crossProduct(y).normal();
    // A ray along z settles no height, so such a view keeps the length and may still get a sign
    // below.
    const bool parallelToZ = viewDir.crossProduct(z).isZeroLength();
    if ((options & kRayHeight) && !parallelToZ) {
        // the cursor's view ray meets the upright plane through the base point facing y, or
        // failing that the one facing x; its height above the base point is the answer
        OdGePoint3d hit;
        if (!hitPlane(point, viewDir, base, y, hit)) hitPlane(point, viewDir, base, x, hit);
        result = (hit - base).dotProduct(z);
        if (result < 0 && !(options & kSigned)) result = -result;
    } else if (options & kSigned) {
        const OdGeVector3d diagonal = x + y;
        // With world axes and offset (3, 4, 0) the diagonal's product is 7: a viewer direction of
        // (0, 0, 1) gives 0, the signs agree and the result is -5; (0, -1, 0) gives -1 and it
        // stays 5.
        if ((diagonal.dotProduct(viewDir) < 0) == (diagonal.dotProduct(v) < 0)) result = -result;
    }
    return result;
}
