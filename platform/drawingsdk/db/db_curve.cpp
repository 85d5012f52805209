#include "platform/drawingsdk/db/db_curve.h"

#include <algorithm>

#include "platform/drawingsdk/rx/rx_class.h"

ODRX_NO_CONS_DEFINE_MEMBERS(OdDbCurve, OdDbEntity)

const OdDbClassFields& OdDbCurve::classFields() {
    static const OdDbClassFields fields = OdDbClassFields::derive(&OdDbEntity::classFields(), "", {});
    return fields;
}

OdResult OdDbCurve::getArea(double& area) const {
    std::vector<OdGePoint3d> pts;
    getSamplePoints(0, pts);
    if (pts.size() < 3) return eNotApplicable;
    // Newell's vector area works in any plane.
    OdGeVector3d sum;
    for (size_t i = 0; i < pts.size(); ++i) {
        const OdGePoint3d& a = pts[i];
        const OdGePoint3d& b = pts[(i + 1) % pts.size()];
        sum = sum + OdGeVector3d((a.y - b.y) * (a.z + b.z), (a.z - b.z) * (a.x + b.x), (a.x - b.x) * (a.y + b.y));
    }
    area = sum.length() / 2;
    return eOk;
}

void OdDbCurve::getSamplePoints(double, std::vector<OdGePoint3d>&) const {}

double OdDbCurve::sampleTolerance(double requested, double size) {
    return requested > 0 ? requested : std::max(size, 1e-9) * 1e-4;
}

OdResult OdDbCurve::getGeomExtentsTransformed(const OdGeMatrix3d& xform, OdGeExtents3d& extents) const {
    std::vector<OdGePoint3d> pts;
    getSamplePoints(0, pts);
    if (pts.empty()) return eNotApplicable;
    OdGeExtents3d e;
    for (const auto& p : pts) e.addPoint(xform * p);
    extents = e;
    return eOk;
}

OdResult OdDbCurve::getGeomExtents(OdGeExtents3d& extents) const {
    std::vector<OdGePoint3d> pts;
    getSamplePoints(0, pts);
    if (pts.empty()) return eNotApplicable;
    OdGeExtents3d e;
    for (const auto& p : pts) e.addPoint(p);
    extents = e;
    return eOk;
}
