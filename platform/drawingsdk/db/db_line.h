/*
 * Declares a line that stores only its end points itself. Thickness and normal are read from and
 * written to the entity's rare values, so lines that leave them at their defaults need no members
 * for them.
 */
#pragma once
// Lines: the straight segment between two points, with thickness along its normal.

#include "platform/drawingsdk/db/db_curve.h"

class OdDbLine : public OdDbCurve {
    ODDB_DECLARE_MEMBERS(OdDbLine);
    OdGePoint3d startPoint() const { return m_start; }
    void setStartPoint(const OdGePoint3d& p) {
        // Each setter makes this check before it changes anything, so a new setter must do so too.
        assertWriteEnabled();
        m_start = p;
    }
    OdGePoint3d endPoint() const { return m_end; }
    void setEndPoint(const OdGePoint3d& p) {
        assertWriteEnabled();
        m_end = p;
    }
    double thickness() const { return rareValues().thickness; }
    void setThickness(double t) {
        assertWriteEnabled();
        setRareValue(&OdDbRareValues::thickness, t);
    }
    OdGeVector3d normal() const { return rareValues().normal; }
    void setNormal(const OdGeVector3d& n) {
        assertWriteEnabled();
        // The vector is handed on as given; unlike transformBy, nothing here brings it to unit
        // length.
        setRareValue(&OdDbRareValues::normal, n);
    }
    void getSamplePoints(double, std::vector<OdGePoint3d>& points) const override;
    OdResult getGeomExtents(OdGeExtents3d& extents) const override;
    OdResult getGeomExtentsTransformed(const OdGeMatrix3d& xform, OdGeExtents3d& extents) const override;
    OdResult transformBy(const OdGeMatrix3d& xform) override;

private:
    OdGePoint3d m_start, m_end;  // thickness and normal are among the rare values
};
using OdDbLinePtr = OdSmartPtr<OdDbLine>;
