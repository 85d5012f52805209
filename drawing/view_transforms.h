#pragma once
// Between a view's device pixels and the world: what point input and zooming about the pointer
// are built on.

#include "platform/drawingsdk/db/db_object_id.h"
#include "platform/drawingsdk/ge/ge_plane.h"
#include "platform/drawingsdk/ge/ge_point.h"
#include "platform/drawingsdk/gs/gs_view.h"

// The user coordinate system of a viewport (a viewport table record or a paper-space viewport
// entity) and its elevation; false when the id is neither.
bool GetViewportUcs(const OdDbObjectId& viewport, OdGePoint3d& origin, OdGeVector3d& xAxis, OdGeVector3d& yAxis,
                    double& elevation);
// The plane of the user coordinate system of the viewport the view shows, raised by its
// elevation; the plane is left as it is for a view that shows no viewport of a drawing.
// Always true.
bool GetViewUcsPlane(const OdGsView& view, OdGePlane& plane);
// The world point under a device point: through the inverse of (screen × projection) into the
// view's eye coordinates, then along the view direction onto the plane of the view's user
// coordinate system (the plane across the direction through the target for a view of no
// viewport, or when the line runs parallel to that plane).
OdGePoint3d ScreenToWorld(const OdGsView& view, int x, int y);
// The device point (not rounded) of a world point.
OdGePoint2d WorldToScreen(const OdGsView& view, const OdGePoint3d& point);
// A move of the pointer by device pixels as a vector in the view's eye coordinates.
OdGeVector3d ScreenToEyeVector(const OdGsView& view, double dx, double dy);
