#pragma once
// Fence and polygon selection: the points picked so far (the caller's array, read at every
// drawing) and the segment to the cursor; the polygon closes back to its first point.

#include <vector>

#include "commands/trackers/graph_tracker_base.h"

class PolylineSelectionTracker : public GraphTrackerBase {
public:
    // The array stays the caller's and must outlive the tracker.
    explicit PolylineSelectionTracker(const std::vector<OdGePoint3d>* points, OdGsModel* model = nullptr)
        : GraphTrackerBase(model), points_(points) {}
    static OdEdPointTrackerPtr create(const std::vector<OdGePoint3d>* points);

    void setValue(const OdGePoint3d& point) override;
    // The first point picked; the origin before any.
    OdGePoint3d basePoint() const override;
    bool worldDraw(OdGiWorldDraw* wd) const override;

protected:
    const std::vector<OdGePoint3d>& points() const { return *points_; }
    OdGePoint3d current() const { return current_; }

private:
    const std::vector<OdGePoint3d>* points_;
    OdGePoint3d current_;
};

class PolygonSelectionTracker : public PolylineSelectionTracker {
public:
    using PolylineSelectionTracker::PolylineSelectionTracker;
    static OdEdPointTrackerPtr create(const std::vector<OdGePoint3d>* points);

    bool worldDraw(OdGiWorldDraw* wd) const override;
};
