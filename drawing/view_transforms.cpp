#include "drawing/view_transforms.h"

#include <cmath>

#include "platform/drawingsdk/db/db_symbol_tables.h"
#include "platform/drawingsdk/db/db_viewport.h"

bool GetViewportUcs(const OdDbObjectId& viewport, OdGePoint3d& origin, OdGeVector3d& xAxis, OdGeVector3d& yAxis,
                    double& elevation) {
    OdDbObjectPtr object = viewport.openObject();
    if (OdSmartPtr<OdDbViewport> entity = OdDbViewport::cast(object.get())) {
        entity->getUcs(origin, xAxis, yAxis);
        elevation = entity->elevation();
        return true;
    }
    if (OdDbViewportTableRecordPtr record = OdDbViewportTableRecord::cast(object.get())) {
        record->getUcs(origin, xAxis, yAxis);
        elevation = record->elevation();
        return true;
    }
    return false;
}

bool GetViewUcsPlane(const OdGsView& view, OdGePlane& plane) {
    OdGsClientViewInfo info;
    view.clientViewInfo(info);
    if (info.viewportObjectId.isNull() || !info.viewportObjectId.database()) return true;
    OdGePoint3d origin;
    OdGeVector3d xAxis, yAxis;
    double elevation = 0;
    if (!GetViewportUcs(info.viewportObjectId, origin, xAxis, yAxis, elevation)) return true;
    if (std::fabs(elevation) > 1e-10) origin = origin + xAxis.crossProduct(yAxis) * elevation;
    plane.set(origin, xAxis, yAxis);
    return true;
}

OdGePoint3d ScreenToWorld(const OdGsView& view, int x, int y) {
    const OdGeMatrix3d toDevice = view.worldToDeviceMatrix();
    // device depth is the distance along the view direction: the target's depth keeps the point
    // on the plane across the direction through the target
    OdGePoint3d onViewPlane;
    if (view.projection().isPlan()) {
        const OdGePoint3d world = toDevice.inverse() * OdGePoint3d(x, y, 0);
        onViewPlane = OdGePoint3d(world.x, world.y, view.target().z);
    } else {
        onViewPlane = toDevice.inverse() * OdGePoint3d(x, y, (toDevice * view.target()).z);
    }
    const OdGeVector3d direction = view.target() - view.position();
    OdGePlane plane(view.target(), direction);
    GetViewUcsPlane(view, plane);
    OdGePoint3d onUcs;
    return plane.intersectLine(onViewPlane, direction, onUcs) ? onUcs : onViewPlane;
}

OdGePoint2d WorldToScreen(const OdGsView& view, const OdGePoint3d& point) {
    const OdGePoint3d device = view.worldToDeviceMatrix() * point;
    return {device.x, device.y};
}

OdGeVector3d ScreenToEyeVector(const OdGsView& view, double dx, double dy) {
    return (view.screenMatrix() * view.projectionMatrix()).inverse() * OdGeVector3d(dx, dy, 0);
}
