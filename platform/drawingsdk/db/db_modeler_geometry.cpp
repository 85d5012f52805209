#include "platform/drawingsdk/db/db_modeler_geometry.h"

#include "platform/drawingsdk/rx/rx_class.h"

ODRX_NO_CONS_DEFINE_MEMBERS(OdDbModelerGeometry, OdDbEntity)
ODDB_DEFINE_MEMBERS(OdDbRegion, OdDbModelerGeometry, L"REGION")
ODDB_DEFINE_MEMBERS(OdDb3dSolid, OdDbModelerGeometry, L"3DSOLID")
ODDB_DEFINE_MEMBERS(OdDbBody, OdDbModelerGeometry, L"BODY")

const OdDbClassFields& OdDbModelerGeometry::classFields() {
    static const OdDbClassFields fields =
        OdDbClassFields::derive(&OdDbEntity::classFields(), "", {{"AcDbModelerGeometry", {}, -1}});
    return fields;
}

const OdDbClassFields& OdDbRegion::classFields() {
    static const OdDbClassFields fields =
        OdDbClassFields::derive(&OdDbEntity::classFields(), "REGION", {{"AcDbModelerGeometry", {}, -1}});
    return fields;
}

const OdDbClassFields& OdDb3dSolid::classFields() {
    static const OdDbClassFields fields = OdDbClassFields::derive(
        &OdDbEntity::classFields(), "3DSOLID", {{"AcDbModelerGeometry", {}, -1}, {"AcDb3dSolid", {}, -1}});
    return fields;
}

const OdDbClassFields& OdDbBody::classFields() {
    static const OdDbClassFields fields =
        OdDbClassFields::derive(&OdDbEntity::classFields(), "BODY", {{"AcDbModelerGeometry", {}, -1}});
    return fields;
}
