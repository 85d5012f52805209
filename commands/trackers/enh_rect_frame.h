#pragma once
// The rectangle frame of box selection: on a device that blends, filled half-transparent, blue
// for a window (dragged right) and green for a crossing (dragged left); elsewhere the plain frame.

#include "commands/trackers/rect_frame.h"

class EnhRectFrame : public RectFrame {
public:
    using RectFrame::RectFrame;
    static OdEdPointTrackerPtr create(const OdGePoint3d& firstCorner);

    int addDrawables(OdGsView* view) override;
    bool worldDraw(OdGiWorldDraw* wd) const override;

    static constexpr int kWindowColorIndex = 5;
    static constexpr int kCrossingColorIndex = 3;
    static constexpr std::uint8_t kAlpha = 127;

private:
    bool blending_ = false;
};
