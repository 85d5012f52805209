#pragma once
// Angle input by pointing: every cursor point becomes the angle from a base point, measured in
// the drawing's coordinate system from its base angle, handed to the request's real-value
// tracker. Draws nothing itself.

#include "platform/drawingsdk/ed/ed_trackers.h"
#include "platform/drawingsdk/db/db_units_formatter.h"

class DbPointToOrientTracker : public OdEdPointTracker {
public:
    // `target` stays the caller's; `ucs` may be null (world coordinates).
    DbPointToOrientTracker(const OdGePoint3d& base, OdEdRealTracker* target, const OdUnitsFormatter* ucs,
                           double baseAngle)
        : base_(base), target_(target), ucs_(ucs), baseAngle_(baseAngle) {}
    static OdEdPointTrackerPtr create(const OdGePoint3d& base, OdEdRealTracker* target, const OdUnitsFormatter* ucs,
                                      double baseAngle);

    void setValue(const OdGePoint3d& point) override;
    int addDrawables(OdGsView* view) override { return target_ ? target_->addDrawables(view) : 0; }
    void removeDrawables(OdGsView* view) override {
        if (target_) target_->removeDrawables(view);
    }

    // Counter-clockwise from the x axis, in [0, 2π) before the base angle is taken off (not
    // wrapped afterwards).
    static double angle(const OdGePoint3d& base, const OdGePoint3d& point, const OdUnitsFormatter* ucs,
                        double baseAngle);

private:
    OdGePoint3d base_;
    OdEdRealTracker* target_;
    const OdUnitsFormatter* ucs_;
    double baseAngle_;
};
