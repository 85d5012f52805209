#include "drawing/view_transforms.h"

OdGePoint3d ScreenToWorld(const OdGsView& view, int x, int y) {
    const OdGeMatrix3d toDevice = view.worldToDeviceMatrix();
    // device depth is the distance along the view direction: the target's depth keeps the point
    // on the plane across the direction through the target
    if (!view.projection().isPlan()) return toDevice.inverse() * OdGePoint3d(x, y, (toDevice * view.target()).z);
    const OdGePoint3d world = toDevice.inverse() * OdGePoint3d(x, y, 0);
    return {world.x, world.y, view.target().z};
}

OdGePoint2d WorldToScreen(const OdGsView& view, const OdGePoint3d& point) {
    const OdGePoint3d device = view.worldToDeviceMatrix() * point;
    return {device.x, device.y};
}

OdGeVector3d ScreenToEyeVector(const OdGsView& view, double dx, double dy) {
    return (view.screenMatrix() * view.projectionMatrix()).inverse() * OdGeVector3d(dx, dy, 0);
}
