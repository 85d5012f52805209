/*
 * Forwards each call to both held trackers and returns the sum of their drawable counts. Neither
 * pointer is tested before use, so both trackers must be given.
 */
#include "commands/trackers/combo_tracker.h"

OdEdPointTrackerPtr ComboTracker::create(OdEdPointTracker* own, OdEdPointTracker* caller) {
    return OdRxObjectImpl<ComboTracker, OdEdPointTracker>::createObject(own, caller);
}

int ComboTracker::addDrawables(OdGsView* view) {
    const int added = caller_->addDrawables(view);
    return added + own_->addDrawables(view);
}

void ComboTracker::removeDrawables(OdGsView* view) {
    own_->removeDrawables(view);
    caller_->removeDrawables(view);
}

void ComboTracker::setValue(const OdGePoint3d& point) {
    own_->setValue(point);
    caller_->setValue(point);
}
