/*
 * Describes an arc's two angles to the field tables, on top of the circle's own fields, and builds
 * its geometry from the stored values.
 */
#include "platform/drawingsdk/db/db_arc.h"

#include "platform/drawingsdk/rx/rx_class.h"

ODDB_DEFINE_MEMBERS(OdDbArc, OdDbCircle, L"ARC")

const OdDbClassFields& OdDbArc::classFields() {
    static const OdDbClassFields fields =
        OdDbClassFields::derive(&OdDbCircle::classFields(), "ARC",
                                {{"AcDbArc",
                                  {ODDB_FIELD(OdDbArc, m_startAngle, "start_angle", 50, kAngle),
                                   ODDB_FIELD(OdDbArc, m_endAngle, "end_angle", 51, kAngle)}}});
    return fields;
}

OdGeCircArc3d OdDbArc::geometry() const {
    return OdGeCircArc3d::fromOcs(m_center, rareValues().normal, m_radius, m_startAngle, m_endAngle);
}

// Goes past OdDbCircle to OdDbCurve, so no full circle's area is reported for an arc.
OdResult OdDbArc::getArea(double& area) const { return OdDbCurve::getArea(area); }
