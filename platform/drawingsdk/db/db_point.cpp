/*
 * Binds a point's members to their DXF groups and reports its extents. The field table extends the
 * parent entity's.
 */
#include "platform/drawingsdk/db/db_point.h"

#include "platform/drawingsdk/rx/rx_class.h"

ODDB_DEFINE_MEMBERS(OdDbPoint, OdDbEntity, L"POINT")

namespace {
// Default for the optional extrusion group, equal to the initial value of m_normal.
constexpr std::array<double, 3> kZ{0, 0, 1};
constexpr uint8_t kOpt = kFieldOptional;
}  // namespace

const OdDbClassFields& OdDbPoint::classFields() {
    // Built once, on the first call, and shared by later ones.
    static const OdDbClassFields fields =
        OdDbClassFields::derive(&OdDbEntity::classFields(), "POINT",
                                {{"AcDbPoint",
                                  {ODDB_FIELD(OdDbPoint, m_position, "location", 10, kPoint3d),
                                   ODDB_FIELD(OdDbPoint, m_thickness, "thickness", 39, kDouble, {}, kOpt),
                                   ODDB_FIELD(OdDbPoint, m_normal, "extrusion", 210, kVector3d, kZ, kOpt),
                                   ODDB_FIELD(OdDbPoint, m_xAngle, "angle", 50, kAngle, {}, kOpt)}}});
    return fields;
}

OdResult OdDbPoint::getGeomExtents(OdGeExtents3d& extents) const {
    // Both corners are the position, so the box has no size; thickness plays no part in it.
    extents = OdGeExtents3d(m_position, m_position);
    return eOk;
}
