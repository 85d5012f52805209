#pragma once
// Object coordinate systems: planar entities store their points in the plane their extrusion
// normal picks, and most of them lie in the world's XY plane, where no transform is needed.

#include "platform/drawingsdk/ge/ge_matrix3d.h"

inline bool odDbIsIdentityNormal(const OdGeVector3d& n) { return n.x == 0 && n.y == 0 && n.z == 1; }

inline OdGePoint3d odDbOcsToWorld(const OdGeVector3d& normal, const OdGePoint3d& p) {
    return odDbIsIdentityNormal(normal) ? p : OdGeMatrix3d::planeToWorld(normal) * p;
}
