/*
 * Implements named dictionaries and the objects kept in them, mainly how they are read from and
 * written to DXF. Each class describes the groups that fill a single member in a static table
 * returned by classFields. Groups that repeat, such as dictionary entries and group members, go
 * through dxfInGroup and dxfOutGroups, and what dxfInGroup does not take is passed on to
 * OdDbObject. Proxy objects also look up their original class in the database's class list.
 */
#include "platform/drawingsdk/db/db_dictionary.h"

#include "platform/drawingsdk/db/db_database.h"
#include "platform/drawingsdk/rx/rx_class.h"

ODDB_DEFINE_MEMBERS(OdDbDictionary, OdDbObject, L"DICTIONARY")
ODDB_DEFINE_MEMBERS(OdDbXrecord, OdDbObject, L"XRECORD")
ODDB_DEFINE_MEMBERS(OdDbGroup, OdDbObject, L"GROUP")
ODDB_DEFINE_MEMBERS(OdDbRasterImageDef, OdDbObject, L"IMAGEDEF")
ODDB_DEFINE_MEMBERS(OdDbProxyObject, OdDbObject, L"ACAD_PROXY_OBJECT")

namespace {
constexpr uint8_t kOpt = kFieldOptional;
}

// Lists only the flags that fill one member each. The pairs of name and id can occur many times,
// so dxfInGroup and dxfOutGroups handle them. The static table is built on the first call and
// shared by all dictionaries.
const OdDbClassFields& OdDbDictionary::classFields() {
    static const OdDbClassFields fields =
        OdDbClassFields::derive(nullptr, "DICTIONARY",
                                {{"AcDbDictionary",
                                  {ODDB_FIELD(OdDbDictionary, m_hardOwner, "hard_owned", 280, kInt16, {}, kOpt),
                                   ODDB_FIELD(OdDbDictionary, m_mergeStyle, "cloning", 281, kInt16, {1, 0, 0})}}});
    return fields;
}

// Names are compared without regard to case, and the first match ends the search. An entry whose
// object is erased gives a null id, so has() reports false although numEntries() still counts it.
OdDbObjectId OdDbDictionary::getAt(const OdString& name) const {
    for (const auto& e : m_entries)
        if (e.name.iCompare(name) == 0) return e.id.isErased() ? OdDbObjectId() : e.id;
    return {};
}

OdDbObjectId OdDbDictionary::setAt(const OdString& name, OdDbObject* object) {
    if (!object) throw OdError(eNullObjectPointer);
    OdDbDatabase* db = database();
    if (!db) throw OdError(eNotApplicable, OdString(L"the dictionary is not in a database"));
    assertWriteEnabled();
    // An object that already has an id keeps it and only changes owner; one without an id is added
    // to this dictionary's database first.
    OdDbObjectId id = object->objectId().isNull() ? db->addOdDbObject(object, objectId()) : object->objectId();
    object->setOwnerId(objectId());
    for (auto& e : m_entries)
        if (e.name.iCompare(name) == 0) {
            // The entry keeps its position and the spelling of its name. The object it pointed to
            // before is neither erased nor given another owner.
            e.id = id;
            return id;
        }
    m_entries.push_back({name, id});
    return id;
}

// Takes out the entry only and returns its id; the object itself is not erased. An unknown name
// gives a null id and needs no write access.
OdDbObjectId OdDbDictionary::remove(const OdString& name) {
    for (auto it = m_entries.begin(); it != m_entries.end(); ++it)
        if (it->name.iCompare(name) == 0) {
            assertWriteEnabled();
            OdDbObjectId id = it->id;
            m_entries.erase(it);
            return id;
        }
    return {};
}

bool OdDbDictionary::dxfInGroup(int slot, const OdDbDxfGroup& g, OdDbDxfReadContext& context) {
    if (slot == 0 || slot == 1) {
        if (g.code == 3) {
            // The name arrives one group ahead of its id, so it is held here between calls. Group
            // 3 with "A" followed by 350 with "1F" makes one entry, "A" with the id of handle
            // 0x1F.
            m_pendingName = OdString(g.text);
            return true;
        }
        if ((g.code == 350 || g.code == 360) && !m_pendingName.isEmpty()) {
            m_entries.push_back({m_pendingName, context.idFromHandle(g.text)});
            // Clears the name, so a second id without a name of its own makes no entry and goes to
            // OdDbObject.
            m_pendingName.empty();
            return true;
        }
    }
    return OdDbObject::dxfInGroup(slot, g, context);
}

void OdDbDictionary::dxfOutGroups(int slot, OdDbDxfFiler& filer) const {
    if (slot != 1) return;
    for (const auto& e : m_entries) {
        // Entries without a live object stay in the dictionary but are not written, which keeps a
        // name from appearing without a usable id.
        if (e.id.isErased() || !e.id.isValid()) continue;
        filer.wrString(3, e.name);
        // The code tells hard ownership (360) from soft (350). Reading accepts either one and
        // takes the flag itself from group 280.
        filer.wrObjectId(m_hardOwner ? 360 : 350, e.id);
    }
}

const OdDbClassFields& OdDbXrecord::classFields() {
    // No fields are declared, as an extended record's content is the kept groups that data()
    // returns.
    static const OdDbClassFields fields = OdDbClassFields::derive(nullptr, "XRECORD", {{"AcDbXrecord", {}, -1}});
    return fields;
}

const OdDbClassFields& OdDbGroup::classFields() {
    static const OdDbClassFields fields =
        OdDbClassFields::derive(nullptr, "GROUP",
                                {{"AcDbGroup",
                                  {ODDB_FIELD(OdDbGroup, m_description, "description", 300, kString),
                                   ODDB_FIELD(OdDbGroup, m_unnamed, "unnamed", 70, kInt16),
                                   ODDB_FIELD(OdDbGroup, m_selectable, "selectable", 71, kInt16, {1, 0, 0})}}});
    return fields;
}

// Each 340 group adds one member, so the list keeps the order of the file.
bool OdDbGroup::dxfInGroup(int slot, const OdDbDxfGroup& g, OdDbDxfReadContext& context) {
    if (g.code == 340 && (slot == 0 || slot == 1)) {
        m_entities.push_back(context.idFromHandle(g.text));
        return true;
    }
    return OdDbObject::dxfInGroup(slot, g, context);
}

void OdDbGroup::dxfOutGroups(int slot, OdDbDxfFiler& filer) const {
    if (slot != 1) return;
    // Members that are erased or were never filled are left out of the file but stay in the list.
    for (const auto& id : m_entities)
        if (id.isValid() && !id.isErased()) filer.wrObjectId(340, id);
}

const OdDbClassFields& OdDbRasterImageDef::classFields() {
    static const OdDbClassFields fields = OdDbClassFields::derive(
        nullptr, "IMAGEDEF",
        {{"AcDbRasterImageDef",
          {ODDB_FIELD(OdDbRasterImageDef, m_version, "class_version", 90, kInt32),
           ODDB_FIELD(OdDbRasterImageDef, m_fileName, "filename", 1, kString),
           ODDB_FIELD(OdDbRasterImageDef, m_size, "image_size", 10, kPoint2d),
           ODDB_FIELD(OdDbRasterImageDef, m_pixelSize, "pixel_size", 11, kPoint2d),
           ODDB_FIELD(OdDbRasterImageDef, m_loaded, "loaded", 280, kInt16),
           ODDB_FIELD(OdDbRasterImageDef, m_resolutionUnits, "resolution_units", 281, kInt16)}}});
    return fields;
}

const OdDbClassFields& OdDbProxyObject::classFields() {
    static const OdDbClassFields fields =
        OdDbClassFields::derive(nullptr, "ACAD_PROXY_OBJECT",
                                {{"AcDbProxyObject",
                                  {ODDB_FIELD(OdDbProxyObject, m_proxyId, "class_id", 90, kInt32),
                                   ODDB_FIELD(OdDbProxyObject, m_classId, "application_class_id", 91, kInt32)},
                                  92}});
    return fields;
}

// A kind kept under the proxy class writes only the groups it came with: the proxy subclass
// belongs to real proxies and to objects a DWG reader kept as data under their own type name.
bool OdDbProxyObject::dxfInGroup(int slot, const OdDbDxfGroup& group, OdDbDxfReadContext& context) {
    // Slots count from 1 for the declared subclasses, so the size of the list is the slot of the
    // proxy subclass. One group arriving there is enough to set the flag.
    if (slot == static_cast<int>(classFields().subclasses.size())) m_hasProxyData = true;
    return OdDbObject::dxfInGroup(slot, group, context);
}

// Holds back the proxy subclass alone, and only when the object has another type name and no group
// was read in that subclass. Every other slot is written.
bool OdDbProxyObject::dxfOutSubclass(int slot) const {
    return slot != static_cast<int>(classFields().subclasses.size()) || m_hasProxyData ||
           m_dxfName.iCompare(L"ACAD_PROXY_OBJECT") == 0;
}

OdString OdDbProxyObject::originalClassName() const {
    OdDbDatabase* db = database();
    // Class ids count from 500 in the order of the class list, so 503 means index 3. Smaller ids
    // must be turned away before the subtraction, because a negative result would become a huge
    // size_t.
    if (!db || m_classId < 500) return {};
    size_t index = static_cast<size_t>(m_classId - 500);
    return index < db->dxfClasses().size() ? db->dxfClasses()[index].cppName : OdString();
}

bool OdDbProxyObject::hasDxfForm() const {
    return m_dxfName != kViewportEntityHeaderTable && m_dxfName != kViewportEntityHeader;
}

// Uses the same index as originalClassName, but falls back to the object's own type name where
// that one returns an empty string.
OdString OdDbProxyObject::originalDxfName() const {
    OdDbDatabase* db = database();
    if (!db || m_classId < 500) return m_dxfName;
    size_t index = static_cast<size_t>(m_classId - 500);
    return index < db->dxfClasses().size() ? db->dxfClasses()[index].dxfName : m_dxfName;
}
