#pragma once
// Curves: what every curve entity answers (closure, enclosed area, sample points) and the
// extents that follow from its samples.

#include <vector>

#include "platform/drawingsdk/db/db_entity.h"

class OdDbCurve : public OdDbEntity {
    ODDB_DECLARE_ABSTRACT_MEMBERS(OdDbCurve);
    virtual bool isClosed() const { return false; }
    // Area enclosed by the curve (closing it with a straight segment); eNotApplicable for open kinds.
    virtual OdResult getArea(double& area) const;
    // Points along the curve within the chord tolerance, in world coordinates.
    virtual void getSamplePoints(double chordTolerance, std::vector<OdGePoint3d>& points) const;
    OdResult getGeomExtents(OdGeExtents3d& extents) const override;
    // The box of the samples carried through the transform.
    OdResult getGeomExtentsTransformed(const OdGeMatrix3d& xform, OdGeExtents3d& extents) const override;

protected:
    OdDbCurve() = default;
    // The chord tolerance to sample with: the caller's, else one relative to the size of what is sampled.
    static double sampleTolerance(double requested, double size);
};
using OdDbCurvePtr = OdSmartPtr<OdDbCurve>;
