/*
 * Keeps two opposite corners in world coordinates and derives the other two for the view at each
 * drawing. The same eye-space transform decides in isCrossing which way the frame was dragged.
 */
#include "commands/trackers/rect_frame.h"

#include "platform/drawingsdk/ge/ge_plane.h"
#include "platform/drawingsdk/gs/gs_view.h"

OdEdPointTrackerPtr RectFrame::create(const OdGePoint3d& firstCorner) {
    return OdRxObjectImpl<RectFrame>::createObject(firstCorner);
}

void RectFrame::setValue(const OdGePoint3d& point) {
    corners_[2] = point;
    changed();
}

std::array<OdGePoint3d, 4> RectFrame::cornersIn(const OdGsView* view) const {
    const OdGeMatrix3d toEye = view ? view->viewingMatrix() : OdGeMatrix3d::kIdentity;
    const OdGeMatrix3d toWorld = toEye.inverse();
    const OdGePoint3d e0 = toEye * corners_[0], e2 = toEye * corners_[2];
    // Mixing x and y in eye space keeps the sides parallel to the screen's edges in a turned view:
    // eye corners (1, 1) and (5, 4) give (1, 4) and (5, 1).
    std::array<OdGePoint3d, 4> corners{corners_[0], toWorld * OdGePoint3d(e0.x, e2.y, e2.z), corners_[2],
                                       toWorld * OdGePoint3d(e2.x, e0.y, e2.z)};
    if (view && model() && view->isFrontClipped() && view->isBackClipped()) {
        // midway between the clipping planes, so that neither cuts the frame away
        const OdGeVector3d looking = (view->target() - view->position()).normal();
        const OdGePlane middle(view->position() + looking * ((view->frontClip() + view->backClip()) / 2), looking);
        for (OdGePoint3d& corner : corners)
            if (!middle.isOn(corner)) corner = middle.closestPointTo(corner);
    }
    return corners;
}

bool RectFrame::isCrossing(const OdGsView* view) const {
    const OdGeMatrix3d toEye = view ? view->viewingMatrix() : OdGeMatrix3d::kIdentity;
    // Dragging from eye x 5 to 2 is a crossing; equal x counts as a window.
    return (toEye * corners_[0]).x > (toEye * corners_[2]).x;
}

bool RectFrame::worldDraw(OdGiWorldDraw* wd) const {
    const std::array<OdGePoint3d, 4> corners = cornersIn(wd->viewport());
    wd->geometry().polygon(4, corners.data());
    return true;
}
