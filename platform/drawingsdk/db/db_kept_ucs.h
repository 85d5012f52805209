#pragma once
// The user coordinate system a viewport (table record or entity) keeps with it: its origin and
// axes (groups 110, 111 and 112 with their y and z companions) and its elevation (146).

#include "platform/drawingsdk/db/dxf_filer.h"
#include "platform/drawingsdk/ge/ge_point.h"

struct OdDbKeptUcs {
    OdGePoint3d origin;
    OdGeVector3d xAxis{1, 0, 0}, yAxis{0, 1, 0};
    double elevation = 0;
};

// The world's coordinate system at elevation 0 for what the groups leave out.
OdDbKeptUcs odDbKeptUcs(const OdDbKeptGroups& groups);
