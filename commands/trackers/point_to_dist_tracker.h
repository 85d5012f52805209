#pragma once
// Distance input by pointing: every cursor point becomes the distance from a base point, handed
// to the request's real-value tracker. Draws nothing itself.

#include "platform/drawingsdk/ed/ed_trackers.h"
#include "platform/drawingsdk/db/db_units_formatter.h"

class PointToDistTracker : public OdEdPointTracker {
public:
    // Options of the distance request that change the measure.
    enum Options : int {
        kSigned = 0x400,     // in the user coordinate system, signed by the view direction
        kNoHeight = 0x200,   // the height difference is ignored
        kRayHeight = 0x800,  // the height of the cursor's view ray above the base point
    };

    // `target` stays the caller's; `ucs` is the drawing's coordinate system (null: no drawing).
    PointToDistTracker(const OdGePoint3d& base, OdEdRealTracker* target, int options, const OdUnitsFormatter* ucs)
        : base_(base), target_(target), options_(options), ucs_(ucs) {}
    static OdEdPointTrackerPtr create(const OdGePoint3d& base, OdEdRealTracker* target, int options,
                                      const OdUnitsFormatter* ucs);

    void setValue(const OdGePoint3d& point) override;
    // The distance this tracker hands on for a cursor point, in the view it was added to.
    double distanceTo(const OdGePoint3d& point) const { return distance(base_, point, options_, ucs_, view_); }
    int addDrawables(OdGsView* view) override;
    void removeDrawables(OdGsView* view) override;

    // The distance of `point` from `base` under the options; also the answer of a signed
    // distance request. `view` gives the view direction (a plan view without one).
    static double distance(const OdGePoint3d& base, const OdGePoint3d& point, int options, const OdUnitsFormatter* ucs,
                           const OdGsView* view);

private:
    OdGePoint3d base_;
    OdEdRealTracker* target_;
    int options_;
    const OdUnitsFormatter* ucs_;
    OdGsView* view_ = nullptr;
};
