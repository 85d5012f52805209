/*
 * Picks a coordinate system out of kept groups; when a code repeats, the last group wins.
 */
#include "platform/drawingsdk/db/db_kept_ucs.h"

OdDbKeptUcs odDbKeptUcs(const OdDbKeptGroups& groups) {
    double values[3][3] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
    OdDbKeptUcs ucs;
    for (const auto& g : groups) {
        if (g.type != OdDxfType::kDouble) continue;
        // The last digit picks the origin or axis, the tens its coordinate: 121 gives axis 1 and
        // 12 - 11 = 1, the y of the x axis.
        const int axis = g.code % 10, coordinate = g.code / 10 - 11;
        if (g.code >= 110 && g.code <= 132 && axis <= 2 && coordinate >= 0) values[axis][coordinate] = g.real;
        if (g.code == 146) ucs.elevation = g.real;
    }
    ucs.origin = OdGePoint3d(values[0][0], values[0][1], values[0][2]);
    ucs.xAxis = OdGeVector3d(values[1][0], values[1][1], values[1][2]);
    ucs.yAxis = OdGeVector3d(values[2][0], values[2][1], values[2][2]);
    return ucs;
}
