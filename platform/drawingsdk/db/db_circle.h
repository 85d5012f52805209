#pragma once
// Circles: centre, radius and normal, as files store them in the object coordinate system.

#include "platform/drawingsdk/db/db_curve.h"
#include "platform/drawingsdk/ge/ge_curves.h"

class OdDbCircle : public OdDbCurve {
    ODDB_DECLARE_MEMBERS(OdDbCircle);
    OdGePoint3d center() const { return m_center; }  // world coordinates
    void setCenter(const OdGePoint3d& c);
    double radius() const { return m_radius; }
    void setRadius(double r) {
        assertWriteEnabled();
        m_radius = r;
    }
    OdGeVector3d normal() const { return rareValues().normal; }
    void setNormal(const OdGeVector3d& n) {
        assertWriteEnabled();
        setRareValue(&OdDbRareValues::normal, n);
    }
    double thickness() const { return rareValues().thickness; }
    void setThickness(double t) {
        assertWriteEnabled();
        setRareValue(&OdDbRareValues::thickness, t);
    }
    bool isClosed() const override { return true; }
    OdResult getArea(double& area) const override;
    void getSamplePoints(double chordTolerance, std::vector<OdGePoint3d>& points) const override;
    OdResult getGeomExtents(OdGeExtents3d& extents) const override;
    OdResult getGeomExtentsTransformed(const OdGeMatrix3d& xform, OdGeExtents3d& extents) const override;
    OdResult transformBy(const OdGeMatrix3d& xform) override;
    // The circle as a geometric arc in world coordinates.
    virtual OdGeCircArc3d geometry() const;

protected:
    OdGePoint3d m_center;  // in the object coordinate system, as files store it
    double m_radius = 0;   // normal and thickness are among the rare values
};
using OdDbCirclePtr = OdSmartPtr<OdDbCircle>;
