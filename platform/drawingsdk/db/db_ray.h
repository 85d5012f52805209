#pragma once
// Rays (infinite in one direction) and construction lines (infinite in both): a base point
// and a unit direction.

#include "platform/drawingsdk/db/db_curve.h"

class OdDbRay : public OdDbCurve {
    ODDB_DECLARE_MEMBERS(OdDbRay);
    OdGePoint3d basePoint() const { return m_base; }
    void setBasePoint(const OdGePoint3d& p) {
        assertWriteEnabled();
        m_base = p;
    }
    OdGeVector3d unitDir() const { return m_direction; }
    void setUnitDir(const OdGeVector3d& v) {
        assertWriteEnabled();
        m_direction = v;
    }
    OdResult getGeomExtents(OdGeExtents3d& extents) const override;

protected:
    OdGePoint3d m_base;
    OdGeVector3d m_direction = OdGeVector3d::kXAxis;
};

class OdDbXline : public OdDbRay {
    ODDB_DECLARE_MEMBERS(OdDbXline);
};
