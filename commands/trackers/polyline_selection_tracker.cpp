/*
 * Stores only the cursor; the picked points are read through the caller's pointer at drawing time.
 * The polygon draws the fence first and then adds its closing segment.
 */
#include "commands/trackers/polyline_selection_tracker.h"

#include "commands/trackers/tracker_geometry.h"

OdEdPointTrackerPtr PolylineSelectionTracker::create(const std::vector<OdGePoint3d>* points) {
    return OdRxObjectImpl<PolylineSelectionTracker>::createObject(points);
}

void PolylineSelectionTracker::setValue(const OdGePoint3d& point) {
    current_ = point;
    changed();
}

OdGePoint3d PolylineSelectionTracker::basePoint() const {
    return points_->empty() ? OdGePoint3d::kOrigin : points_->front();
}

bool PolylineSelectionTracker::worldDraw(OdGiWorldDraw* wd) const {
    const std::vector<OdGePoint3d>& picked = *points_;
    // A single point makes no polyline; only the segment to the cursor is drawn then.
    if (picked.size() > 1) wd->geometry().polyline(int(picked.size()), picked.data());
    if (!picked.empty()) drawSegment(*wd, picked.back(), current_);
    return true;
}

OdEdPointTrackerPtr PolygonSelectionTracker::create(const std::vector<OdGePoint3d>* points) {
    return OdRxObjectImpl<PolygonSelectionTracker>::createObject(points);
}

bool PolygonSelectionTracker::worldDraw(OdGiWorldDraw* wd) const {
    PolylineSelectionTracker::worldDraw(wd);
    // With one point the closing side would only retrace the segment to the cursor.
    if (points().size() > 1) drawSegment(*wd, current(), points().front());
    return true;
}
