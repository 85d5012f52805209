#include "platform/drawingsdk/db/db_entity.h"

#include "platform/drawingsdk/db/db_database.h"
#include "platform/drawingsdk/db/db_symbol_tables.h"
#include "platform/drawingsdk/rx/rx_class.h"

ODRX_NO_CONS_DEFINE_MEMBERS(OdDbEntity, OdDbObject)

const OdDbClassFields& OdDbEntity::classFields() {
    static const OdDbClassFields fields = OdDbClassFields::derive(
        nullptr, "",
        {{"AcDbEntity",
          {ODDB_FIELD(OdDbEntity, m_layer, "layer", 8, kLayer),
           ODDB_FIELD(OdDbEntity, m_linetype, "linetype", 6, kLinetype, {}, kFieldOptional),
           ODDB_SIDE_FIELD(OdDbEntity, materialForWrite, material, "material", 347, kObjectId, {}, kFieldOptional),
           ODDB_FIELD(OdDbEntity, m_color, "color", 62, kColor, {256, 0, 0}, kFieldOptional),
           ODDB_FIELD(OdDbEntity, m_lineWeight, "lineweight", 370, kInt16, {-1, 0, 0}, kFieldOptional),
           ODDB_FIELD(OdDbEntity, m_linetypeScale, "linetype_scale", 48, kDouble, {1, 0, 0}, kFieldOptional),
           ODDB_FIELD(OdDbEntity, m_invisible, "invisible", 60, kInt16, {}, kFieldOptional),
           ODDB_FIELD(OdDbEntity, m_color, "true_color", 420, kTrueColor, {}, kFieldOptional),
           ODDB_FIELD(OdDbEntity, m_color, "color_name", 430, kColorName, {}, kFieldOptional),
           ODDB_FIELD(OdDbEntity, m_transparency, "transparency", 440, kTransparency, {}, kFieldOptional),
           ODDB_SIDE_FIELD(OdDbEntity, plotStyleForWrite, plotStyle, "plotstyle", 390, kObjectId, {}, kFieldOptional),
           ODDB_FIELD(OdDbEntity, m_shadow, "shadow_mode", 284, kInt16, {}, kFieldOptional, OdDb::vAC21)}}});
    return fields;
}

namespace {
template <class T>
OdSmartPtr<T> openAs(const OdDbObjectId& id, bool erased = false) {
    OdDbObjectPtr obj = id.openObject(OdDb::kForRead, erased);
    return obj && obj->isKindOf(T::desc()) ? OdSmartPtr<T>(static_cast<T*>(obj.get())) : OdSmartPtr<T>();
}
}  // namespace

OdString OdDbEntity::layer() const {
    auto rec = openAs<OdDbSymbolTableRecord>(m_layer, true);
    return rec ? rec->getName() : OdString(L"0");
}

void OdDbEntity::setLayer(const OdDbObjectId& layer) {
    assertWriteEnabled();
    m_layer = layer;
}

void OdDbEntity::setLayer(const OdString& name) {
    OdDbDatabase* db = database();
    if (!db) throw OdError(eNotApplicable, OdString(L"set the layer by name after adding the entity to a database"));
    auto table = openAs<OdDbSymbolTable>(db->getLayerTableId());
    OdDbObjectId id = table ? table->getAt(name) : OdDbObjectId();
    if (id.isNull()) throw OdError(eKeyNotFound, OdString(L"no layer named ") + name);
    setLayer(id);
}

OdString OdDbEntity::linetype() const {
    auto rec = openAs<OdDbSymbolTableRecord>(m_linetype, true);
    return rec ? rec->getName() : OdString(L"ByLayer");
}

void OdDbEntity::setLinetype(const OdDbObjectId& linetype) {
    assertWriteEnabled();
    m_linetype = linetype;
}

void OdDbEntity::setLinetype(const OdString& name) {
    OdDbDatabase* db = database();
    if (!db) throw OdError(eNotApplicable, OdString(L"set the linetype by name after adding the entity to a database"));
    auto table = openAs<OdDbSymbolTable>(db->getLinetypeTableId());
    OdDbObjectId id = table ? table->getAt(name) : OdDbObjectId();
    if (id.isNull()) throw OdError(eKeyNotFound, OdString(L"no linetype named ") + name);
    setLinetype(id);
}

void OdDbEntity::setDatabaseDefaults(OdDbDatabase* db) {
    if (!db) db = database();
    if (!db) return;
    assertWriteEnabled();
    m_layer = db->getCLAYER();
    m_linetype = db->getCELTYPE();
    m_color = db->getCECOLOR();
    m_linetypeScale = db->getCELTSCALE();
    m_lineWeight = db->getCELWEIGHT();
}

OdResult OdDbEntity::getGeomExtents(OdGeExtents3d&) const { return eNotApplicable; }
OdResult OdDbEntity::getGeomExtentsTransformed(const OdGeMatrix3d& xform, OdGeExtents3d& extents) const {
    OdGeExtents3d own;
    const OdResult result = getGeomExtents(own);
    if (result != eOk) return result;
    own.transformBy(xform);
    extents = own;
    return eOk;
}
OdResult OdDbEntity::transformBy(const OdGeMatrix3d&) { return eNotApplicable; }

bool OdDbEntity::isInPaperSpace() const {
    auto owner = openAs<OdDbBlockTableRecord>(ownerId(), true);
    return owner && owner->isPaperSpace();
}

bool OdDbEntity::dxfInGroup(int, const OdDbDxfGroup& group, OdDbDxfReadContext&) {
    if (group.code != 67) return false;
    m_paperSpaceRead = group.integer != 0;
    return true;
}

void OdDbEntity::dxfOutGroups(int slot, OdDbDxfFiler& filer) const {
    if (slot == 1 && isInPaperSpace()) filer.wrInt16(67, 1);
}

void OdDbEntity::highlight(bool on, const OdDbFullSubentPath* subentPath) const {
    OdDbDatabase* db = database();
    if (!db) return;
    std::vector<OdDbHandle> path;
    if (subentPath && !subentPath->objectIds().empty() && subentPath->outermostId() == objectId())
        for (const OdDbObjectId& id : subentPath->objectIds()) path.push_back(id.getHandle());
    else
        path.push_back(objectId().getHandle());
    db->notifyHighlight(path, on);
}
