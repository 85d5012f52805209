/*
 * Gives each surface class the table of its DXF subclasses and group codes.
 * OdDbSurface::classFields() sets out the modeler geometry and the two isoline counts on top of
 * the entity's table, and the tables of the five kinds derive from that one, so a group added
 * there reaches them all. Each table is built on the first call, which builds its base first, and
 * the same object is returned from then on.
 */
#include "platform/drawingsdk/db/db_surface.h"

#include "platform/drawingsdk/rx/rx_class.h"

ODRX_NO_CONS_DEFINE_MEMBERS(OdDbSurface, OdDbModelerGeometry)
ODDB_DEFINE_MEMBERS(OdDbExtrudedSurface, OdDbSurface, L"EXTRUDEDSURFACE")
ODDB_DEFINE_MEMBERS(OdDbLoftedSurface, OdDbSurface, L"LOFTEDSURFACE")
ODDB_DEFINE_MEMBERS(OdDbPlaneSurface, OdDbSurface, L"PLANESURFACE")
ODDB_DEFINE_MEMBERS(OdDbRevolvedSurface, OdDbSurface, L"REVOLVEDSURFACE")
ODDB_DEFINE_MEMBERS(OdDbSweptSurface, OdDbSurface, L"SWEPTSURFACE")

// The modeler data and the isoline counts; each kind adds its own subclass, kept as read (plane
// surfaces have none).
const OdDbClassFields& OdDbSurface::classFields() {
    // The base here is OdDbEntity's table, so AcDbModelerGeometry is listed by hand ahead of
    // AcDbSurface. The defaults of 6 repeat the initial values of m_uIsolines and m_vIsolines, so
    // both places have to change together.
    static const OdDbClassFields fields =
        OdDbClassFields::derive(&OdDbEntity::classFields(), "",
                                {{"AcDbModelerGeometry", {}, -1},
                                 {"AcDbSurface",
                                  {ODDB_FIELD(OdDbSurface, m_uIsolines, "u_isolines", 71, kInt16, {6, 0, 0}),
                                   ODDB_FIELD(OdDbSurface, m_vIsolines, "v_isolines", 72, kInt16, {6, 0, 0})}}});
    return fields;
}

const OdDbClassFields& OdDbExtrudedSurface::classFields() {
    static const OdDbClassFields fields =
        OdDbClassFields::derive(&OdDbSurface::classFields(), "EXTRUDEDSURFACE", {{"AcDbExtrudedSurface", {}, -1}});
    return fields;
}

const OdDbClassFields& OdDbLoftedSurface::classFields() {
    static const OdDbClassFields fields =
        OdDbClassFields::derive(&OdDbSurface::classFields(), "LOFTEDSURFACE", {{"AcDbLoftedSurface", {}, -1}});
    return fields;
}

const OdDbClassFields& OdDbPlaneSurface::classFields() {
    static const OdDbClassFields fields = OdDbClassFields::derive(&OdDbSurface::classFields(), "PLANESURFACE", {});
    return fields;
}

const OdDbClassFields& OdDbRevolvedSurface::classFields() {
    static const OdDbClassFields fields =
        OdDbClassFields::derive(&OdDbSurface::classFields(), "REVOLVEDSURFACE", {{"AcDbRevolvedSurface", {}, -1}});
    return fields;
}

const OdDbClassFields& OdDbSweptSurface::classFields() {
    static const OdDbClassFields fields =
        OdDbClassFields::derive(&OdDbSurface::classFields(), "SWEPTSURFACE", {{"AcDbSweptSurface", {}, -1}});
    return fields;
}
