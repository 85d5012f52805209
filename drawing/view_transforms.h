#pragma once
// Between a view's device pixels and the world: what point input and zooming about the pointer
// are built on.

#include "platform/drawingsdk/ge/ge_point.h"
#include "platform/drawingsdk/gs/gs_view.h"

// The world point under a device point: through the inverse of (screen × projection) into the
// view's eye coordinates, then into the world on the view's plane through its target.
OdGePoint3d ScreenToWorld(const OdGsView& view, int x, int y);
// The device point (not rounded) of a world point.
OdGePoint2d WorldToScreen(const OdGsView& view, const OdGePoint3d& point);
// A move of the pointer by device pixels as a vector in the view's eye coordinates.
OdGeVector3d ScreenToEyeVector(const OdGsView& view, double dx, double dy);
