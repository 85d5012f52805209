#pragma once
// Two point trackers fed as one, so that a point request can show the context's own rubber band
// or frame together with the caller's feedback.

#include "platform/drawingsdk/ed/ed_trackers.h"

class ComboTracker : public OdEdPointTracker {
public:
    ComboTracker(OdEdPointTracker* own, OdEdPointTracker* caller) : own_(own), caller_(caller) {}
    static OdEdPointTrackerPtr create(OdEdPointTracker* own, OdEdPointTracker* caller);

    // The caller's drawables go in first and come out last, so the own ones draw on top.
    int addDrawables(OdGsView* view) override;
    void removeDrawables(OdGsView* view) override;
    void setValue(const OdGePoint3d& point) override;

private:
    OdEdPointTrackerPtr own_;
    OdEdPointTrackerPtr caller_;
};
