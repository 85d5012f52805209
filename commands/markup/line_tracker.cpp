/*
 * Adds the moving segment and the fixed ones to a view, and takes the same set out again
 * afterwards.
 */
#include "commands/markup/line_tracker.h"

int LineTracker::addDrawables(OdGsView* view) {
    shown_.add(view, current_.get());
    for (const OdDbEntityPtr& segment : finished_) shown_.add(view, segment.get());
    return 1;
}

void LineTracker::removeDrawables(OdGsView* view) {
    shown_.erase(view, current_.get());
    for (const OdDbEntityPtr& segment : finished_) shown_.erase(view, segment.get());
}
