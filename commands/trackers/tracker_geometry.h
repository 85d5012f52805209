#pragma once
// Small drawing steps the trackers share.

#include "platform/drawingsdk/gs/gi_drawable.h"
#include "platform/drawingsdk/gs/gs_view.h"

// Device pixels per world unit of a view (plan views scale alike on both axes).
inline double pixelsPerUnit(const OdGsView& view) { return view.worldToDevice2d().scale(); }

inline void drawSegment(OdGiWorldDraw& wd, const OdGePoint3d& from, const OdGePoint3d& to) {
    const OdGePoint3d points[2] = {from, to};
    wd.geometry().polyline(2, points);
}
