#pragma once
// A dashed line from a base point to the cursor: 20 pixels drawn, 10 blank, from the base point
// on, the last dash cut at the cursor. Dashes keep their screen length at any zoom.

#include "commands/trackers/graph_tracker_base.h"

class RubberBand : public GraphTrackerBase {
public:
    explicit RubberBand(const OdGePoint3d& base, OdGsModel* model = nullptr)
        : GraphTrackerBase(model), base_(base), current_(base) {}
    static OdEdPointTrackerPtr create(const OdGePoint3d& base);

    void setValue(const OdGePoint3d& point) override;
    OdGePoint3d basePoint() const override { return base_; }
    bool worldDraw(OdGiWorldDraw* wd) const override;

    static constexpr double kDashPixels = 20.0;
    static constexpr double kGapPixels = 10.0;
    static constexpr int kColorIndex = 40;

private:
    OdGePoint3d base_, current_;
};
