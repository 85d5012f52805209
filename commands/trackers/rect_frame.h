#pragma once
// A rectangle outline from a first corner to the cursor, aligned with the screen whatever the
// view's twist.

#include <array>

#include "commands/trackers/graph_tracker_base.h"

class RectFrame : public GraphTrackerBase {
public:
    explicit RectFrame(const OdGePoint3d& firstCorner, OdGsModel* model = nullptr)
        : GraphTrackerBase(model), corners_{firstCorner, firstCorner, firstCorner, firstCorner} {}
    static OdEdPointTrackerPtr create(const OdGePoint3d& firstCorner);

    void setValue(const OdGePoint3d& point) override;
    OdGePoint3d basePoint() const override { return corners_[0]; }
    bool worldDraw(OdGiWorldDraw* wd) const override;

protected:
    // The four corners in drawing order, the two the cursor does not give recomputed for the
    // view (world axes without one).
    std::array<OdGePoint3d, 4> cornersIn(const OdGsView* view) const;
    // True when the cursor lies left of the first corner on the screen.
    bool isCrossing(const OdGsView* view) const;

private:
    // first corner, second, opposite (the cursor), fourth
    std::array<OdGePoint3d, 4> corners_;
};
