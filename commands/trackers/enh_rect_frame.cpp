/*
 * Looks up the device's blending support when the drawables are added and keeps the answer for the
 * later drawings, which set colour and fill before the base class draws the polygon.
 */
#include "commands/trackers/enh_rect_frame.h"

#include "platform/drawingsdk/gs/gs_device.h"

OdEdPointTrackerPtr EnhRectFrame::create(const OdGePoint3d& firstCorner) {
    return OdRxObjectImpl<EnhRectFrame>::createObject(firstCorner);
}

int EnhRectFrame::addDrawables(OdGsView* view) {
    OdGsDevice* device = view ? view->device() : nullptr;
    blending_ = device && device->properties() && device->properties()->has(L"BlendingMode");
    return RectFrame::addDrawables(view);
}

bool EnhRectFrame::worldDraw(OdGiWorldDraw* wd) const {
    if (blending_) {
        OdGiSubEntityTraits& traits = wd->subEntityTraits();
        traits.setTransparency(kAlpha);
        // Tested at each drawing, since the cursor may change sides.
        traits.setColor(isCrossing(wd->viewport()) ? kCrossingColorIndex : kWindowColorIndex);
        traits.setFillType(kOdGiFillAlways);
    }
    return RectFrame::worldDraw(wd);
}
