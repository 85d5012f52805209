/*
 * Maps SOLID and TRACE entities to DXF and computes their world extents. The two hold the same
 * data and differ only in their DXF name.
 */
#include "platform/drawingsdk/db/db_solid.h"

#include "platform/drawingsdk/db/db_ocs.h"
#include "platform/drawingsdk/rx/rx_class.h"

ODDB_DEFINE_MEMBERS(OdDbSolid, OdDbEntity, L"SOLID")
ODDB_DEFINE_MEMBERS(OdDbTrace, OdDbSolid, L"TRACE")

namespace {
constexpr std::array<double, 3> kZ{0, 0, 1};
constexpr uint8_t kOpt = kFieldOptional;
}  // namespace

const OdDbClassFields& OdDbSolid::classFields() {
    // Thickness and extrusion are optional; the extrusion defaults to the Z axis, matching the
    // member's initial value.
    static const OdDbClassFields fields = OdDbClassFields::derive(
        &OdDbEntity::classFields(), "SOLID",
        {{"AcDbTrace",
          {ODDB_FIELD(OdDbSolid, m_c0, "vtx0", 10, kPoint3d), ODDB_FIELD(OdDbSolid, m_c1, "vtx1", 11, kPoint3d),
           ODDB_FIELD(OdDbSolid, m_c2, "vtx2", 12, kPoint3d), ODDB_FIELD(OdDbSolid, m_c3, "vtx3", 13, kPoint3d),
           ODDB_FIELD(OdDbSolid, m_thickness, "thickness", 39, kDouble, {}, kOpt),
           ODDB_FIELD(OdDbSolid, m_normal, "extrusion", 210, kVector3d, kZ, kOpt)}}});
    return fields;
}

// Uses the same AcDbTrace marker as SOLID and starts from the entity's fields, so that subclass
// appears once, not twice.
const OdDbClassFields& OdDbTrace::classFields() {
    static const OdDbClassFields fields = OdDbClassFields::derive(
        &OdDbEntity::classFields(), "TRACE",
        {{"AcDbTrace",
          {ODDB_FIELD(OdDbTrace, m_c0, "vtx0", 10, kPoint3d), ODDB_FIELD(OdDbTrace, m_c1, "vtx1", 11, kPoint3d),
           ODDB_FIELD(OdDbTrace, m_c2, "vtx2", 12, kPoint3d), ODDB_FIELD(OdDbTrace, m_c3, "vtx3", 13, kPoint3d),
           ODDB_FIELD(OdDbTrace, m_thickness, "thickness", 39, kDouble, {}, kOpt),
           ODDB_FIELD(OdDbTrace, m_normal, "extrusion", 210, kVector3d, kZ, kOpt)}}});
    return fields;
}

OdResult OdDbSolid::getGeomExtents(OdGeExtents3d& extents) const {
    OdGeExtents3d e;
    // Corners are stored in object coordinates, so each is converted before it is added; a box
    // built first and turned afterwards would not fit the world axes tightly.
    for (int i = 0; i < 4; ++i) e.addPoint(odDbOcsToWorld(m_normal, getPointAt(i)));
    extents = e;
    return eOk;
}
