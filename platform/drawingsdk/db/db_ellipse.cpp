#include "platform/drawingsdk/db/db_ellipse.h"

#include <cmath>

#include "platform/drawingsdk/rx/rx_class.h"

ODDB_DEFINE_MEMBERS(OdDbEllipse, OdDbCurve, L"ELLIPSE")

namespace {
constexpr std::array<double, 3> kZ{0, 0, 1};
}  // namespace

const OdDbClassFields& OdDbEllipse::classFields() {
    static const OdDbClassFields fields =
        OdDbClassFields::derive(&OdDbCurve::classFields(), "ELLIPSE",
                                {{"AcDbEllipse",
                                  {ODDB_FIELD(OdDbEllipse, m_center, "center", 10, kPoint3d),
                                   ODDB_FIELD(OdDbEllipse, m_majorAxis, "major_axis", 11, kVector3d),
                                   ODDB_FIELD(OdDbEllipse, m_normal, "extrusion", 210, kVector3d, kZ),
                                   ODDB_FIELD(OdDbEllipse, m_ratio, "ratio", 40, kDouble),
                                   ODDB_FIELD(OdDbEllipse, m_startParam, "start_param", 41, kDouble),
                                   ODDB_FIELD(OdDbEllipse, m_endParam, "end_param", 42, kDouble, {Oda2PI, 0, 0})}}});
    return fields;
}

void OdDbEllipse::set(const OdGePoint3d& center, const OdGeVector3d& normal, const OdGeVector3d& majorAxis,
                      double ratio, double startParam, double endParam) {
    assertWriteEnabled();
    m_center = center;
    m_normal = normal;
    m_majorAxis = majorAxis;
    m_ratio = ratio;
    m_startParam = startParam;
    m_endParam = endParam;
}

bool OdDbEllipse::isClosed() const { return std::fabs(std::fabs(m_endParam - m_startParam) - Oda2PI) < 1e-9; }

OdGeEllipArc3d OdDbEllipse::geometry() const {
    return OdGeEllipArc3d(m_center, m_majorAxis, m_normal, m_ratio, m_startParam, m_endParam);
}

OdResult OdDbEllipse::getArea(double& area) const {
    if (!isClosed()) return OdDbCurve::getArea(area);
    double a = m_majorAxis.length();
    area = OdaPI * a * a * m_ratio;
    return eOk;
}

void OdDbEllipse::getSamplePoints(double tol, std::vector<OdGePoint3d>& points) const {
    geometry().appendSamplePoints(sampleTolerance(tol, m_majorAxis.length()), points);
}

OdResult OdDbEllipse::getGeomExtents(OdGeExtents3d& extents) const {
    extents = geometry().extents();
    return extents.isValidExtents() ? eOk : eInvalidInput;
}

OdResult OdDbEllipse::getGeomExtentsTransformed(const OdGeMatrix3d& xform, OdGeExtents3d& extents) const {
    extents = geometry().extentsAfter(xform);
    return extents.isValidExtents() ? eOk : eInvalidInput;
}
