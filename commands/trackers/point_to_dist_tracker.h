#pragma once
// Distance input by pointing: every cursor point becomes the distance from a base point, handed
// to the request's real-value tracker. Draws nothing itself.

#include "platform/drawingsdk/db/db_database.h"
#include "platform/drawingsdk/db/db_units_formatter.h"
#include "platform/drawingsdk/ed/ed_trackers.h"

class PointToDistTracker : public OdEdPointTracker {
public:
    // Options of the distance request that change the measure.
    enum Options : int {
        kSigned = 0x400,     // in the user coordinate system, signed by the view direction
        kNoHeight = 0x200,   // the height difference is ignored
        kRayHeight = 0x800,  // the height of the cursor's view ray above the base point
    };

    // `target` (may be null) stays the caller's; `ucs` is the drawing's coordinate system and
    // `database` the drawing (both null: no drawing).
    PointToDistTracker(const OdGePoint3d& base, OdEdRealTracker* target, int options, const OdUnitsFormatter* ucs,
                       OdDbDatabase* database = nullptr)
        : base_(base), target_(target), options_(options), ucs_(ucs), database_(database) {}
    static OdEdPointTrackerPtr create(const OdGePoint3d& base, OdEdRealTracker* target, int options,
                                      const OdUnitsFormatter* ucs, OdDbDatabase* database = nullptr);

    void setValue(const OdGePoint3d& point) override;
    // The distance this tracker hands on for a cursor point, seen along the view it was added
    // to; before that, along the view of the drawing's active viewport, which is kept.
    double distanceTo(const OdGePoint3d& point);
    int addDrawables(OdGsView* view) override;
    void removeDrawables(OdGsView* view) override;

    // The distance of `point` from `base` under the options; also the answer of a signed
    // distance request. `view` gives the view direction (a plan view without one).
    static double distance(const OdGePoint3d& base, const OdGePoint3d& point, int options, const OdUnitsFormatter* ucs,
                           const OdGsView* view);
    // The same, with the direction towards the viewer given (zero: no direction is known).
    static double distance(const OdGePoint3d& base, const OdGePoint3d& point, int options, const OdUnitsFormatter* ucs,
                           const OdGeVector3d& viewDirection);

private:
    // The direction towards the viewer: the tracker's view's, else the active viewport's view's
    // (which becomes the tracker's view), else the direction that viewport keeps.
    OdGeVector3d viewDirection();

    OdGePoint3d base_;
    OdEdRealTracker* target_;
    int options_;
    const OdUnitsFormatter* ucs_;
    OdDbDatabase* database_;
    OdGsView* view_ = nullptr;
};
