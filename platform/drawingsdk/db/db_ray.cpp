/*
 * Gives rays and construction lines their DXF fields, a base point and a direction, and reports
 * that they have no extents.
 */
#include "platform/drawingsdk/db/db_ray.h"

#include "platform/drawingsdk/rx/rx_class.h"

ODDB_DEFINE_MEMBERS(OdDbRay, OdDbCurve, L"RAY")
ODDB_DEFINE_MEMBERS(OdDbXline, OdDbRay, L"XLINE")

const OdDbClassFields& OdDbRay::classFields() {
    static const OdDbClassFields fields =
        OdDbClassFields::derive(&OdDbCurve::classFields(), "RAY",
                                {{"AcDbRay",
                                  {ODDB_FIELD(OdDbRay, m_base, "start", 10, kPoint3d),
                                   ODDB_FIELD(OdDbRay, m_direction, "unit_vector", 11, kVector3d)}}});
    return fields;
}

// An infinite line has no bounding box, so the caller's extents stay untouched; xlines inherit
// this answer.
OdResult OdDbRay::getGeomExtents(OdGeExtents3d&) const { return eNotApplicable; }

// Built on the curve's fields, not the ray's, so an xline carries AcDbXline without an AcDbRay
// subclass before it.
const OdDbClassFields& OdDbXline::classFields() {
    static const OdDbClassFields fields =
        OdDbClassFields::derive(&OdDbCurve::classFields(), "XLINE",
                                {{"AcDbXline",
                                  {ODDB_FIELD(OdDbXline, m_base, "start", 10, kPoint3d),
                                   ODDB_FIELD(OdDbXline, m_direction, "unit_vector", 11, kVector3d)}}});
    return fields;
}
