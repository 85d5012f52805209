/*
 * Stores four corners, a thickness and a normal, with indexed access that reading and writing
 * share through corner().
 */
#pragma once
// SOLID and TRACE: four corners in the object coordinate system (the third and fourth may coincide).

#include "platform/drawingsdk/db/db_entity.h"

class OdDbSolid : public OdDbEntity {
    ODDB_DECLARE_MEMBERS(OdDbSolid);
    OdGePoint3d getPointAt(int index) const { return *corner(index); }
    void setPointAt(int index, const OdGePoint3d& p) {
        assertWriteEnabled();
        *corner(index) = p;
    }
    double thickness() const { return m_thickness; }
    OdGeVector3d normal() const { return m_normal; }
    OdResult getGeomExtents(OdGeExtents3d& extents) const override;

protected:
    // Indices 0 to 2 pick their own corner and any other value gives the fourth, so the pointer is
    // never null.
    const OdGePoint3d* corner(int index) const {
        return index == 0 ? &m_c0 : index == 1 ? &m_c1 : index == 2 ? &m_c2 : &m_c3;
    }
    OdGePoint3d* corner(int index) {
        // Casting const away is allowed here because this overload runs only on a non-const
        // object.
        return const_cast<OdGePoint3d*>(static_cast<const OdDbSolid*>(this)->corner(index));
    }
    OdGePoint3d m_c0, m_c1, m_c2, m_c3;
    double m_thickness = 0;
    OdGeVector3d m_normal = OdGeVector3d::kZAxis;
};

class OdDbTrace : public OdDbSolid {
    ODDB_DECLARE_MEMBERS(OdDbTrace);
};
