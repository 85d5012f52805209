/*
 * Holds a point entity's state. The position changes through a setter that first checks for write
 * access, while thickness, normal and angle are tied to DXF groups by the class's field table.
 */
#pragma once
// Points: a position with thickness along its normal.

#include "platform/drawingsdk/db/db_entity.h"

class OdDbPoint : public OdDbEntity {
    ODDB_DECLARE_MEMBERS(OdDbPoint);
    OdGePoint3d position() const { return m_position; }
    void setPosition(const OdGePoint3d& p) {
        assertWriteEnabled();
        m_position = p;
    }
    double thickness() const { return m_thickness; }
    OdGeVector3d normal() const { return m_normal; }
    OdResult getGeomExtents(OdGeExtents3d& extents) const override;

private:
    OdGePoint3d m_position;
    double m_thickness = 0, m_xAngle = 0;
    OdGeVector3d m_normal = OdGeVector3d::kZAxis;
};
