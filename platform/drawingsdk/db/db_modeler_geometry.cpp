#include "platform/drawingsdk/db/db_modeler_geometry.h"

#include <cmath>
#include <ctime>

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

OdResult OdDb3dSolid::createBox(double xLen, double yLen, double zLen) {
    for (double len : {xLen, yLen, zLen})
        if (!(len > 0) || !std::isfinite(len)) return eInvalidInput;
    assertWriteEnabled();
    m_box = OdDbBoxBrep::centred(xLen, yLen, zLen);
    // Readers of the binary form expect a date; it stays with the box, so saves agree.
    const std::time_t now = std::time(nullptr);
    std::tm parts{};
    gmtime_r(&now, &parts);
    char date[32];
    std::strftime(date, sizeof date, "%a %b %d %H:%M:%S %Y", &parts);
    m_box->setDate(date);
    // The groups kept from a reading described the shape this one replaces.
    const int first = classFields().subclassIndex("AcDbModelerGeometry") + 1;
    std::erase_if(keptGroupsForWrite(), [&](const OdDbKeptGroup& g) { return g.slot >= first; });
    return eOk;
}

OdResult OdDb3dSolid::transformBy(const OdGeMatrix3d& xform) {
    if (!m_box) return OdDbModelerGeometry::transformBy(xform);
    OdDbBoxBrep moved = *m_box;
    if (!moved.transformBy(xform)) return eInvalidInput;
    assertWriteEnabled();
    m_box = moved;
    return eOk;
}

OdResult OdDb3dSolid::getGeomExtents(OdGeExtents3d& extents) const {
    if (!m_box) return OdDbModelerGeometry::getGeomExtents(extents);
    OdGeExtents3d e;
    for (const OdGePoint3d& p : m_box->corners()) e.addPoint(p);
    extents = e;
    return eOk;
}

// From AC1027 on the modeler data lives in the data store, where the writers put it; the entity
// only names its revision.
void OdDb3dSolid::dxfOutGroups(int slot, OdDbDxfFiler& filer) const {
    OdDbModelerGeometry::dxfOutGroups(slot, filer);
    if (!m_box || slot != classFields().subclassIndex("AcDbModelerGeometry") + 1) return;
    if (filer.dwgVersion() >= OdDb::vAC27) {
        filer.wrBool(290, false);
        filer.wrString(2, std::string_view("{00000000-0000-0000-0000-000000000000}"));
        return;
    }
    filer.wrInt16(70, 1);
    odDbWriteModelerTextGroups(filer, odDbFlippedModelerText(odDbModelerText(m_box->modelerData())));
}
