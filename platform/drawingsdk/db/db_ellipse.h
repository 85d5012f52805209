#pragma once
// Ellipses and elliptical arcs: centre, major axis, axis ratio and parameter range.

#include "platform/drawingsdk/db/db_curve.h"
#include "platform/drawingsdk/ge/ge_curves.h"

class OdDbEllipse : public OdDbCurve {
    ODDB_DECLARE_MEMBERS(OdDbEllipse);
    OdGePoint3d center() const { return m_center; }
    OdGeVector3d majorAxis() const { return m_majorAxis; }
    OdGeVector3d normal() const { return m_normal; }
    double radiusRatio() const { return m_ratio; }
    double startParam() const { return m_startParam; }
    double endParam() const { return m_endParam; }
    void set(const OdGePoint3d& center, const OdGeVector3d& normal, const OdGeVector3d& majorAxis, double ratio,
             double startParam = 0, double endParam = Oda2PI);
    bool isClosed() const override;
    OdResult getArea(double& area) const override;
    void getSamplePoints(double chordTolerance, std::vector<OdGePoint3d>& points) const override;
    OdResult getGeomExtents(OdGeExtents3d& extents) const override;
    OdResult getGeomExtentsTransformed(const OdGeMatrix3d& xform, OdGeExtents3d& extents) const override;
    OdGeEllipArc3d geometry() const;

private:
    OdGePoint3d m_center;
    OdGeVector3d m_majorAxis = OdGeVector3d::kXAxis, m_normal = OdGeVector3d::kZAxis;
    double m_ratio = 1, m_startParam = 0, m_endParam = Oda2PI;
};
