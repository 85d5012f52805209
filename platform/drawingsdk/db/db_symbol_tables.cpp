/*
 * Implements the symbol tables of a drawing and their records: blocks, layers, linetypes, text and
 * dimension styles, viewports, views, UCSs and application names. A table keeps its records in
 * order as ids and, beside them, an index from upper-cased name to id; adding, loading and
 * renaming a record all have to keep that index in step. Plain DXF groups are described by the
 * static classFields() tables, while groups that need converting, counting or repeating go through
 * dxfInGroup() and dxfOutGroups(). Dimension style variables and the UCS of a viewport have no
 * members and are looked up in the kept groups at each call.
 */
#include "platform/drawingsdk/db/db_symbol_tables.h"

#include <cmath>
#include <unordered_map>
#include <unordered_set>

#include "platform/drawingsdk/db/db_block_reference.h"
#include "platform/drawingsdk/db/db_database.h"
#include "platform/drawingsdk/db/db_kept_ucs.h"
#include "platform/drawingsdk/rx/rx_class.h"

// The classes defined without a DXF name are bases. The tables made by ODDB_DEFINE_TABLE all share
// the name TABLE and the fields of OdDbSymbolTable, so recordClass() is what tells which kind of
// record a table holds.
ODRX_NO_CONS_DEFINE_MEMBERS(OdDbSymbolTableRecord, OdDbObject)
ODRX_NO_CONS_DEFINE_MEMBERS(OdDbObjectIterator, OdRxObject)
ODRX_NO_CONS_DEFINE_MEMBERS(OdDbSymbolTable, OdDbObject)
ODDB_DEFINE_MEMBERS(OdDbBlockTableRecord, OdDbSymbolTableRecord, L"BLOCK_RECORD")
ODDB_DEFINE_MEMBERS(OdDbBlockBegin, OdDbEntity, L"BLOCK")
ODDB_DEFINE_MEMBERS(OdDbBlockEnd, OdDbEntity, L"ENDBLK")
ODDB_DEFINE_MEMBERS(OdDbLayerTableRecord, OdDbSymbolTableRecord, L"LAYER")
ODDB_DEFINE_MEMBERS(OdDbLinetypeTableRecord, OdDbSymbolTableRecord, L"LTYPE")
ODDB_DEFINE_MEMBERS(OdDbTextStyleTableRecord, OdDbSymbolTableRecord, L"STYLE")
ODDB_DEFINE_MEMBERS(OdDbDimStyleTableRecord, OdDbSymbolTableRecord, L"DIMSTYLE")
ODRX_NO_CONS_DEFINE_MEMBERS(OdDbAbstractViewTableRecord, OdDbSymbolTableRecord)
ODDB_DEFINE_MEMBERS(OdDbViewportTableRecord, OdDbSymbolTableRecord, L"VPORT")
ODDB_DEFINE_MEMBERS(OdDbViewTableRecord, OdDbSymbolTableRecord, L"VIEW")
ODDB_DEFINE_MEMBERS(OdDbUCSTableRecord, OdDbSymbolTableRecord, L"UCS")
ODDB_DEFINE_MEMBERS(OdDbRegAppTableRecord, OdDbSymbolTableRecord, L"APPID")

#define ODDB_DEFINE_TABLE(Table, Record)                                                   \
    ODDB_DEFINE_MEMBERS(Table, OdDbSymbolTable, L"TABLE")                                  \
    const OdDbClassFields& Table::classFields() { return OdDbSymbolTable::classFields(); } \
    OdRxClass* Table::recordClass() const { return Record::desc(); }

ODDB_DEFINE_TABLE(OdDbBlockTable, OdDbBlockTableRecord)
ODDB_DEFINE_TABLE(OdDbLayerTable, OdDbLayerTableRecord)
ODDB_DEFINE_TABLE(OdDbLinetypeTable, OdDbLinetypeTableRecord)
ODDB_DEFINE_TABLE(OdDbTextStyleTable, OdDbTextStyleTableRecord)
ODDB_DEFINE_TABLE(OdDbDimStyleTable, OdDbDimStyleTableRecord)
ODDB_DEFINE_TABLE(OdDbViewportTable, OdDbViewportTableRecord)
ODDB_DEFINE_TABLE(OdDbViewTable, OdDbViewTableRecord)
ODDB_DEFINE_TABLE(OdDbUCSTable, OdDbUCSTableRecord)
ODDB_DEFINE_TABLE(OdDbRegAppTable, OdDbRegAppTableRecord)

namespace {
constexpr uint8_t kOpt = kFieldOptional;

// Walks a list of ids in either direction. The list is the iterator's own copy, so records or
// entities added to the container later are not visited. A position at or past the end of the list
// means done, and running off the front is turned into that same state.
class IdIterator : public OdDbObjectIterator {
public:
    explicit IdIterator(std::vector<OdDbObjectId> ids) : ids_(std::move(ids)) {}
    void start(bool atBeginning, bool skipErased) override {
        // Walking backwards starts on the last id. With an empty list there is no last id, and
        // size() - 1 would wrap round to a huge number, so that case is kept apart.
        pos_ = atBeginning ? 0 : (ids_.empty() ? 0 : ids_.size() - 1);
        if (ids_.empty()) pos_ = 1;
        skipErased_ = skipErased;
        settle(atBeginning);
    }
    bool done() const override { return pos_ >= ids_.size(); }
    void step(bool forward, bool skipErased) override {
        // The flag is stored before moving, so a caller may change its mind about erased objects
        // from one step to the next.
        skipErased_ = skipErased;
        // Once done, further steps do nothing, so a backward step cannot bring a finished iterator
        // back into the list; only start() does that.
        if (done()) return;
        // Stepping back from position 0 goes to size(), which done() reports as the end; pos_ is
        // unsigned and could not go to -1. With three ids a backward walk visits 2, 1, 0 and then
        // stands at 3.
        if (forward)
            ++pos_;
        else
            pos_ = pos_ == 0 ? ids_.size() : pos_ - 1;
        settle(forward);
    }
    OdDbObjectId objectId() const override { return done() ? OdDbObjectId() : ids_[pos_]; }

private:
    // Moves on, in the direction of travel, past ids that are erased or not valid, until one is
    // acceptable or the list ends. The direction matters: settling forwards during a backward walk
    // would return to ids already visited. When erased objects are wanted it stays where it is, so
    // invalid ids are then not skipped either.
    void settle(bool forward) {
        while (!done() && skipErased_ && (ids_[pos_].isErased() || !ids_[pos_].isValid())) {
            if (forward)
                ++pos_;
            else
                pos_ = pos_ == 0 ? ids_.size() : pos_ - 1;
        }
    }
    std::vector<OdDbObjectId> ids_;
    size_t pos_ = 0;
    bool skipErased_ = true;
};
}  // namespace

OdDbObjectIteratorPtr odDbCreateIdIterator(std::vector<OdDbObjectId> ids) {
    // The ids are moved into the iterator, and start() puts it on its first element, so it can be
    // used at once. A caller wanting another direction or erased objects calls start() again, as
    // both newIterator() methods do.
    OdDbObjectIteratorPtr it = OdRxObjectImpl<IdIterator, OdDbObjectIterator>::createObject(std::move(ids));
    it->start();
    return it;
}

OdSmartPtr<OdDbEntity> OdDbObjectIterator::entity(OdDb::OpenMode mode, bool openErased) const {
    OdDbObjectPtr obj = objectId().openObject(mode, openErased);
    // The class is checked before the static_cast, so an id that cannot be opened, or that belongs
    // to something other than an entity, gives a null pointer. That includes the id of a finished
    // iterator, which is null.
    return obj && obj->isKindOf(OdDbEntity::desc()) ? OdSmartPtr<OdDbEntity>(static_cast<OdDbEntity*>(obj.get()))
                                                    : OdSmartPtr<OdDbEntity>();
}

const OdDbClassFields& OdDbSymbolTableRecord::classFields() {
    static const OdDbClassFields fields = OdDbClassFields::derive(nullptr, "", {{"AcDbSymbolTableRecord", {}}});
    return fields;
}

void OdDbSymbolTableRecord::setName(const OdString& name) {
    // The comparison comes before assertWriteEnabled(), so setting the name a record already has
    // needs no write access.
    if (name == m_name) return;
    assertWriteEnabled();
    OdString old = m_name;
    m_name = name;
    // The owning table indexes its records by name and has to be told of the change, or getAt()
    // would go on finding the record under its old name. The old name is kept aside for this, as
    // m_name has been overwritten by now. A record without a table as its owner changes only its
    // own name.
    OdDbObjectPtr owner = ownerId().openObject();
    if (owner && owner->isKindOf(OdDbSymbolTable::desc()))
        static_cast<OdDbSymbolTable*>(owner.get())->renameRecord(old, name, objectId());
}

const OdDbClassFields& OdDbSymbolTable::classFields() {
    static const OdDbClassFields fields = OdDbClassFields::derive(nullptr, "TABLE", {{"AcDbSymbolTable", {}}});
    return fields;
}

// Makes the key under which a name is indexed. Only a to z are folded, so "Walls" and "WALLS"
// share the key "WALLS", while an accented letter keeps its case and two names differing only
// there are distinct. Every access to m_byName has to go through this key.
std::wstring OdDbSymbolTable::nameKey(const OdString& name) {
    std::wstring u = name.str();
    for (auto& c : u)
        if (c >= L'a' && c <= L'z') c = static_cast<wchar_t>(c - 32);
    return u;
}

OdDbObjectId OdDbSymbolTable::getAt(const OdString& name, bool getErased) const {
    auto it = m_byName.find(nameKey(name));
    if (it == m_byName.end()) return {};
    // An erased record keeps its entry in the index, so it has to be turned away here unless the
    // caller asks for erased ones. Both failures give a null id rather than an exception.
    if (!getErased && it->second.isErased()) return {};
    return it->second;
}

// Puts a new record into the database with this table as its owner, then lists and indexes it. All
// checks come first, so a refused record leaves both the table and the database unchanged. The
// record must have its name before the call, because the name is tested for duplicates here and
// becomes the index key.
OdDbObjectId OdDbSymbolTable::add(OdDbSymbolTableRecord* record) {
    if (!record) throw OdError(eNullObjectPointer);
    OdDbDatabase* db = database();
    if (!db) throw OdError(eNotApplicable, OdString(L"the table is not in a database"));
    if (record->getName().isEmpty()) throw OdError(eInvalidInput, OdString(L"a table record needs a name"));
    if (!getAt(record->getName()).isNull())
        throw OdError(eDuplicateKey, OdString(L"a record named ") + record->getName() + OdString(L" exists already"));
    assertWriteEnabled();
    OdDbObjectId id = db->addOdDbObject(record, objectId());
    appendRecordId(id);
    // A block needs its BLOCK and ENDBLK entities as well. They can be made only now, since they
    // go into the database and take the block's id as their owner.
    if (record->isKindOf(OdDbBlockTableRecord::desc()))
        static_cast<OdDbBlockTableRecord*>(record)->ensureBlockBeginEnd();
    return id;
}

bool OdDbSymbolTable::dxfInGroup(int slot, const OdDbDxfGroup& g, OdDbDxfReadContext& context) {
    // The number in the file is accepted and dropped, so a wrong count there has no effect;
    // writing takes it afresh from m_records.
    if (g.code == 70 && slot <= 1) return true;  // the count follows from the records
    return OdDbObject::dxfInGroup(slot, g, context);
}

void OdDbSymbolTable::dxfOutGroups(int slot, OdDbDxfFiler& filer) const {
    // Group 70 is a 16-bit integer, so the count stops at 32767: a table of 40000 records writes
    // 32767 instead of a negative number.
    if (slot == 1) filer.wrInt16(70, static_cast<int16_t>(std::min<size_t>(m_records.size(), 32767)));
}

// Lists an id and indexes it under its record's name. It makes none of the checks of add() and
// throws no error for a name already taken.
void OdDbSymbolTable::appendRecordId(const OdDbObjectId& id) {
    m_records.push_back(id);
    // Opened even if erased, so that erased records are indexed too and getAt() can find them when
    // asked to.
    OdDbObjectPtr obj = id.openObject(OdDb::kForRead, true);
    if (obj && obj->isKindOf(OdDbSymbolTableRecord::desc())) {
        // The first record of a name wins; later duplicates stay in the table but are not found by name.
        m_byName.emplace(nameKey(static_cast<OdDbSymbolTableRecord*>(obj.get())->getName()), id);
    }
}

void OdDbSymbolTable::renameRecord(const OdString& oldName, const OdString& newName, const OdDbObjectId& id) {
    auto it = m_byName.find(nameKey(oldName));
    // The old key is removed only if it leads to this very record. A later duplicate is not in the
    // index itself, and renaming it must not take away the entry of the record that is.
    if (it != m_byName.end() && it->second == id) m_byName.erase(it);
    // Set after the removal, not before: if only the case changes, as from "walls" to "Walls",
    // both names have the key "WALLS", and the opposite order would delete the new entry.
    m_byName[nameKey(newName)] = id;
}

OdDbSymbolTableIteratorPtr OdDbSymbolTable::newIterator(bool atBeginning, bool skipErased) const {
    OdDbObjectIteratorPtr it = odDbCreateIdIterator(m_records);
    it->start(atBeginning, skipErased);
    return it;
}

// Block table records.

const OdString& OdDbBlockTableRecord::modelSpaceStr() {
    static const OdString s(L"*Model_Space");
    return s;
}

const OdString& OdDbBlockTableRecord::paperSpaceStr() {
    static const OdString s(L"*Paper_Space");
    return s;
}

// The record's own groups. The base point, flags, path and description are absent here because
// they are written with the BLOCK entity, by OdDbBlockBegin.
const OdDbClassFields& OdDbBlockTableRecord::classFields() {
    static const OdDbClassFields fields =
        OdDbClassFields::derive(&OdDbSymbolTableRecord::classFields(), "BLOCK_RECORD",
                                {{"AcDbBlockTableRecord",
                                  {ODDB_FIELD(OdDbBlockTableRecord, m_name, "name", 2, kString),
                                   ODDB_FIELD(OdDbBlockTableRecord, m_layout, "layout", 340, kObjectId),
                                   ODDB_FIELD(OdDbBlockTableRecord, m_units, "units", 70, kInt16, {}, kOpt),
                                   ODDB_FIELD(OdDbBlockTableRecord, m_explodable, "explode", 280, kInt16, {1, 0, 0}),
                                   ODDB_FIELD(OdDbBlockTableRecord, m_scalable, "scale", 281, kInt16)}}});
    return fields;
}

// Adds an entity at the end of the block, which is also the order in which newIterator() visits
// it. A new entity enters the database here; one that has an id already is only given this block
// as its owner. Both the block's database and write access are needed before anything changes.
OdDbObjectId OdDbBlockTableRecord::appendOdDbEntity(OdDbEntity* entity) {
    if (!entity) throw OdError(eNullObjectPointer);
    OdDbDatabase* db = database();
    if (!db) throw OdError(eNotApplicable, OdString(L"the block is not in a database"));
    assertWriteEnabled();
    OdDbObjectId id = entity->objectId();
    if (id.isNull()) {
        // Defaults are filled in only if the entity has no layer yet, so properties set by a
        // caller who also chose a layer are left alone.
        if (entity->layerId().isNull()) entity->setDatabaseDefaults(db);
        id = db->addOdDbObject(entity, objectId());
    } else {
        entity->setOwnerId(objectId());
    }
    m_entities.push_back(id);
    return id;
}

// Lets the entity list take over a buffer reserved beforehand. The ids are copied into the room
// and the two are swapped, so order and contents stay the same and only the capacity grows. With
// 10 entities and room for 1000, 990 more can be appended before the list has to grow. Room no
// larger than the present count is ignored.
void OdDbBlockTableRecord::useEntityRoom(EntityIds room) {
    if (room.capacity() <= m_entities.size()) return;
    room.assign(m_entities.begin(), m_entities.end());
    m_entities.swap(room);
}

// Collects the references to this block and, unless directOnly is set, the references to the
// blocks holding those, and so on outwards. If A is inserted in B and B in model space, A gets the
// reference in B first and then the one in model space. The ids are appended to what the caller
// passes in. Without a database nothing is added.
void OdDbBlockTableRecord::getBlockReferenceIds(std::vector<OdDbObjectId>& ids, bool directOnly) const {
    OdDbDatabase* db = database();
    if (!db) return;
    // One pass over the whole database groups the references by the block they insert, so the walk
    // below need not search the database again for each block. The cost is therefore that of a
    // full scan, even for directOnly.
    std::unordered_map<OdDbObjectId, std::vector<OdDbObjectId>> referencesOf;
    db->forEachObject([&](const OdDbObjectId& id) {
        OdDbObjectPtr object = id.openObject();
        if (OdSmartPtr<OdDbBlockReference> reference = OdDbBlockReference::cast(object.get()))
            referencesOf[reference->blockTableRecord()].push_back(id);
    });
    // outwards block by block; a block met again (a cycle) is not walked twice
    std::unordered_set<OdDbObjectId> walked{objectId()};
    std::vector<OdDbObjectId> blocks{objectId()};
    // The list grows while it is walked, so it is indexed and its size read anew each time;
    // iterators would be invalidated by push_back. A block enters it only once, which also keeps a
    // reference from being reported twice.
    for (std::size_t next = 0; next < blocks.size(); ++next) {
        for (const OdDbObjectId& reference : referencesOf[blocks[next]]) {
            ids.push_back(reference);
            if (directOnly) continue;
            OdDbObjectPtr object = reference.openObject();
            // The owner of a reference is the block it stands in, and that is the next block whose
            // own references are wanted.
            if (object && walked.insert(object->ownerId()).second) blocks.push_back(object->ownerId());
        }
    }
}

OdDbObjectIteratorPtr OdDbBlockTableRecord::newIterator(bool atBeginning, bool skipErased) const {
    OdDbObjectIteratorPtr it = odDbCreateIdIterator({m_entities.begin(), m_entities.end()});
    it->start(atBeginning, skipErased);
    return it;
}

bool OdDbBlockTableRecord::isModelSpace() const { return m_name.iCompare(modelSpaceStr()) == 0; }

bool OdDbBlockTableRecord::isPaperSpace() const {
    const std::wstring& n = m_name.str();
    // Only the first 12 characters, the length of "*Paper_Space", are compared. So "*Paper_Space0"
    // counts as paper space as well, whereas isModelSpace() wants the whole name to match. Case is
    // ignored in both.
    if (n.size() < 12) return false;
    return OdString(n.substr(0, 12)).iCompare(paperSpaceStr()) == 0;
}

bool OdDbBlockTableRecord::isLayout() const { return isModelSpace() || isPaperSpace(); }

void OdDbBlockTableRecord::setBlockData(const OdGePoint3d& origin, int16_t flags, const OdString& path,
                                        const OdString& description) {
    m_origin = origin;
    m_blockFlags = flags;
    m_path = path;
    m_description = description;
}

// Creates whichever of the BLOCK and ENDBLK entities is missing, on layer 0 and owned by this
// record. Each is tested by itself, so repeated calls make no second pair, and a block that has
// one of them gets just the other.
void OdDbBlockTableRecord::ensureBlockBeginEnd() {
    OdDbDatabase* db = database();
    if (!db) return;
    if (!m_begin.isValid()) {
        OdSmartPtr<OdDbBlockBegin> begin = OdDbBlockBegin::createObject();
        begin->setLayer(db->getLayerZeroId());
        m_begin = db->addOdDbObject(begin.get(), objectId());
    }
    if (!m_end.isValid()) {
        OdSmartPtr<OdDbBlockEnd> end = OdDbBlockEnd::createObject();
        end->setLayer(db->getLayerZeroId());
        m_end = db->addOdDbObject(end.get(), objectId());
    }
}

const OdDbClassFields& OdDbBlockBegin::classFields() {
    static const OdDbClassFields fields =
        OdDbClassFields::derive(&OdDbEntity::classFields(), "BLOCK", {{"AcDbBlockBegin", {}}});
    return fields;
}

// The block's data lives in its record; BLOCK reads and writes it from there.
bool OdDbBlockBegin::dxfInGroup(int slot, const OdDbDxfGroup& g, OdDbDxfReadContext& context) {
    switch (g.code) {
        // Groups 2 and 3 both carry the name. Group 2 always sets it and group 3 only fills it in
        // while it is empty, so group 2 wins whichever comes first.
        case 2: name = OdString(g.text); return true;
        case 3:
            if (name.isEmpty()) name = OdString(g.text);
            return true;
        case 1: path = OdString(g.text); return true;
        case 4: description = OdString(g.text); return true;
        case 70: flags = static_cast<int16_t>(g.integer); return true;
        case 10: origin.x = g.real; return true;
        case 20: origin.y = g.real; return true;
        case 30: origin.z = g.real; return true;
        default: return OdDbEntity::dxfInGroup(slot, g, context);
    }
}

void OdDbBlockBegin::dxfOutGroups(int slot, OdDbDxfFiler& filer) const {
    OdDbEntity::dxfOutGroups(slot, filer);
    // The entity's own groups are handled above for every slot; the block's data belongs to slot 2
    // alone and must not be repeated in the others.
    if (slot != 2) return;
    OdDbObjectPtr owner = ownerId().openObject();
    // The record is preferred, so a rename or a new base point shows up in BLOCK without being
    // copied to it. The values held by this entity are used only if its owner is not a block table
    // record.
    auto* btr = owner && owner->isKindOf(OdDbBlockTableRecord::desc()) ? static_cast<OdDbBlockTableRecord*>(owner.get())
                                                                       : nullptr;
    OdString blockName = btr ? btr->getName() : name;
    filer.wrString(2, blockName);
    filer.wrInt16(70, btr ? btr->blockFlags() : flags);
    filer.wrPoint3d(10, btr ? btr->origin() : origin);
    filer.wrString(3, blockName);
    filer.wrString(1, btr ? btr->pathName() : path);
    const OdString& desc = btr ? btr->comments() : description;
    // The description is left out when empty, while the path in group 1 is written even then.
    if (!desc.isEmpty()) filer.wrString(4, desc);
}

const OdDbClassFields& OdDbBlockEnd::classFields() {
    static const OdDbClassFields fields =
        OdDbClassFields::derive(&OdDbEntity::classFields(), "ENDBLK", {{"AcDbBlockEnd", {}}});
    return fields;
}

// Layers.

const OdDbClassFields& OdDbLayerTableRecord::classFields() {
    static const OdDbClassFields fields = OdDbClassFields::derive(
        &OdDbSymbolTableRecord::classFields(), "LAYER",
        {{"AcDbLayerTableRecord",
          {ODDB_FIELD(OdDbLayerTableRecord, m_name, "name", 2, kString),
           ODDB_FIELD(OdDbLayerTableRecord, m_flags, "flags", 70, kInt16),
           ODDB_FIELD(OdDbLayerTableRecord, m_linetype, "linetype", 6, kLinetype),
           ODDB_FIELD(OdDbLayerTableRecord, m_lineWeight, "lineweight", 370, kInt16),
           ODDB_FIELD(OdDbLayerTableRecord, m_plotStyle, "plotstyle_handle", 390, kObjectId, {}, kOpt),
           ODDB_FIELD(OdDbLayerTableRecord, m_material, "material_handle", 347, kObjectId, {}, kOpt)}}});
    return fields;
}

// Handles the groups of a layer that do not map to one field: 62 holds both the colour and the
// on/off state, and 420 packs three colour bytes in one integer. The rest goes to the base class.
bool OdDbLayerTableRecord::dxfInGroup(int slot, const OdDbDxfGroup& g, OdDbDxfReadContext& context) {
    switch (g.code) {
        case 62: {
            // A negative colour means the layer is off.
            int64_t v = g.integer;
            // The sign is read even if a true colour is already set, so the on/off state is never
            // lost. -7 gives a layer that is off with colour index 7.
            m_off = v < 0;
            // A true colour from group 420 is not replaced by the index, so it wins in either
            // order of the two groups. Indexes beyond 257 are cut to 257 before they are narrowed
            // to 16 bits.
            if (!m_color.isByColor())
                m_color.setColorIndex(static_cast<int16_t>(std::min<int64_t>(std::llabs(v), 257)));
            return true;
        }
        case 420: {
            // The bytes are red, green and blue from the top down: 16744448 is 0xFF8000 and gives
            // 255, 128, 0.
            auto v = static_cast<uint32_t>(g.integer);
            m_color.setRGB(static_cast<uint8_t>(v >> 16), static_cast<uint8_t>(v >> 8), static_cast<uint8_t>(v));
            return true;
        }
        case 290: m_plottable = g.integer != 0; return true;
        default: return OdDbSymbolTableRecord::dxfInGroup(slot, g, context);
    }
}

void OdDbLayerTableRecord::dxfOutGroups(int slot, OdDbDxfFiler& filer) const {
    if (slot != 2) return;
    // A true colour has no index to write, so 7 stands in for it in group 62, which is still
    // needed to carry the on/off state in its sign.
    int16_t index = m_color.isByColor() ? 7 : m_color.colorIndex();
    filer.wrInt16(62, m_off ? static_cast<int16_t>(-index) : index);
    // Files older than vAC18 get only the index, so a true colour is written to them as plain 7.
    if (m_color.isByColor() && filer.dwgVersion() >= OdDb::vAC18)
        filer.wrInt32(420, static_cast<int32_t>(m_color.rgb()));
    if (!m_plottable) filer.wrBool(290, false);
}

// Linetypes.

const OdDbClassFields& OdDbLinetypeTableRecord::classFields() {
    static const OdDbClassFields fields = OdDbClassFields::derive(
        &OdDbSymbolTableRecord::classFields(), "LTYPE",
        {{"AcDbLinetypeTableRecord",
          {ODDB_FIELD(OdDbLinetypeTableRecord, m_name, "name", 2, kString),
           ODDB_FIELD(OdDbLinetypeTableRecord, m_flags, "flags", 70, kInt16),
           ODDB_FIELD(OdDbLinetypeTableRecord, m_description, "description", 3, kString),
           ODDB_FIELD(OdDbLinetypeTableRecord, m_alignment, "alignment", 72, kInt16, {65, 0, 0}),
           ODDB_FIELD(OdDbLinetypeTableRecord, m_patternLength, "total_pattern_length", 40, kDouble)}}});
    return fields;
}

void OdDbLinetypeTableRecord::setDashes(std::vector<Dash> dashes) {
    assertWriteEnabled();
    m_dashes = std::move(dashes);
    // The length is the sum of the absolute values, since gaps are negative: dashes of 0.5, -0.25
    // and 0 give 0.75. It has to be recomputed with the dashes because group 40 writes it from its
    // own field.
    m_patternLength = 0;
    for (const auto& d : m_dashes) m_patternLength += std::fabs(d.length);
}

// Rebuilds the dashes from a flat run of groups. Each 49 starts a new dash, and the groups after
// it describe that dash until the next 49, so their order in the file matters.
bool OdDbLinetypeTableRecord::dxfInGroup(int slot, const OdDbDxfGroup& g, OdDbDxfReadContext& context) {
    switch (g.code) {
        case 73: return true;  // the count follows from the dashes
        case 49:
            m_dashes.emplace_back();
            m_dashes.back().length = g.real;
            return true;
        case 74:
        case 75:
        case 340:
        case 46:
        case 50:
        case 44:
        case 45:
        case 9: {
            // These groups need a dash to belong to. Before the first 49 there is none, and back()
            // on an empty vector would be undefined.
            if (m_dashes.empty()) return false;
            Dash& d = m_dashes.back();
            if (g.code == 74)
                d.complexType = static_cast<int16_t>(g.integer);
            else if (g.code == 75)
                d.shapeNumber = static_cast<int16_t>(g.integer);
            else if (g.code == 340)
                d.style = context.idFromHandle(g.text);
            else if (g.code == 46)
                d.scale = g.real;
            else if (g.code == 50)
                d.rotation = g.real * OdaPI / 180;
            else if (g.code == 44)
                d.offsetX = g.real;
            else if (g.code == 45)
                d.offsetY = g.real;
            else
                d.text = OdString(g.text);
            return true;
        }
        default: return OdDbSymbolTableRecord::dxfInGroup(slot, g, context);
    }
}

void OdDbLinetypeTableRecord::dxfOutGroups(int slot, OdDbDxfFiler& filer) const {
    if (slot != 2) return;
    // The count is taken from the dashes themselves, which is why reading can ignore group 73.
    filer.wrInt16(73, static_cast<int16_t>(m_dashes.size()));
    for (const Dash& d : m_dashes) {
        filer.wrDouble(49, d.length);
        filer.wrInt16(74, d.complexType);
        // A plain dash ends with its 74 group; shape, style, scale, rotation and offsets are
        // written only for complex ones. The text needs bit 2 of the type as well. The 49 has to
        // stay first, as it is what starts a dash on reading.
        if (d.complexType == 0) continue;
        filer.wrInt16(75, d.shapeNumber);
        filer.wrObjectId(340, d.style);
        filer.wrDouble(46, d.scale);
        filer.wrAngle(50, d.rotation);
        filer.wrDouble(44, d.offsetX);
        filer.wrDouble(45, d.offsetY);
        if (d.complexType & 2) filer.wrString(9, d.text);
    }
}

// Text styles.

const OdDbClassFields& OdDbTextStyleTableRecord::classFields() {
    static const OdDbClassFields fields =
        OdDbClassFields::derive(&OdDbSymbolTableRecord::classFields(), "STYLE",
                                {{"AcDbTextStyleTableRecord",
                                  {ODDB_FIELD(OdDbTextStyleTableRecord, m_name, "name", 2, kString),
                                   ODDB_FIELD(OdDbTextStyleTableRecord, m_flags, "flags", 70, kInt16),
                                   ODDB_FIELD(OdDbTextStyleTableRecord, m_height, "height", 40, kDouble),
                                   ODDB_FIELD(OdDbTextStyleTableRecord, m_width, "width", 41, kDouble),
                                   ODDB_FIELD(OdDbTextStyleTableRecord, m_oblique, "oblique", 50, kAngle),
                                   ODDB_FIELD(OdDbTextStyleTableRecord, m_generation, "generation_flags", 71, kInt16),
                                   ODDB_FIELD(OdDbTextStyleTableRecord, m_lastHeight, "last_height", 42, kDouble),
                                   ODDB_FIELD(OdDbTextStyleTableRecord, m_font, "font", 3, kString),
                                   ODDB_FIELD(OdDbTextStyleTableRecord, m_bigFont, "bigfont", 4, kString)}}});
    return fields;
}

// Finds the typeface in the extended data: the first string (1000) in the section that a 1001
// group opens for ACAD. Each 1001 starts another application's section and so switches the flag on
// or off, which keeps strings of other applications from being taken for a font. Without such a
// string the result is empty.
OdString OdDbTextStyleTableRecord::fontFamily() const {
    bool acad = false;
    for (const auto& g : xdataGroups()) {
        if (g.code == 1001)
            acad = g.text == "ACAD";
        else if (acad && g.code == 1000)
            return OdString(std::string_view(g.text));
    }
    return {};
}

namespace {
// The 1071 value of a style's font: pitch and family, character set, italic, bold.
constexpr int32_t kItalicFont = 0x1000000, kBoldFont = 0x2000000;
}  // namespace

// Stores the typeface and its flags as extended data under ACAD, in the order that fontFamily()
// and getFont() look for them: 1001, then 1000, then 1071.
void OdDbTextStyleTableRecord::setFont(const OdString& typeface, bool bold, bool italic, int charset,
                                       int pitchAndFamily) {
    OdResBufPtr app = OdResBuf::newRb(1001);
    app->setString(L"ACAD");
    OdResBufPtr name = OdResBuf::newRb(1000);
    name->setString(typeface);
    OdResBufPtr flags = OdResBuf::newRb(1071);
    // The low byte is pitch and family, the next one the character set, and italic and bold are
    // single bits above them. Pitch and family 34 with character set 0 and bold gives 0x2000022.
    // Larger arguments are cut to their low byte, so they cannot spill into the neighbouring bits.
    flags->setInt32((pitchAndFamily & 0xFF) | ((charset & 0xFF) << 8) | (italic ? kItalicFont : 0) |
                    (bold ? kBoldFont : 0));
    app->setNext(name);
    name->setNext(flags);
    setXData(app.get());
}

bool OdDbTextStyleTableRecord::getFont(OdString& typeface, bool& bold, bool& italic, int& charset,
                                       int& pitchAndFamily) const {
    // The typeface decides the result: without one the answer is false, with typeface emptied and
    // the other four arguments left as they were.
    typeface = fontFamily();
    if (typeface.isEmpty()) return false;
    // If the ACAD section has no 1071 group the flags stay 0, and the font is reported as neither
    // bold nor italic, with character set 0.
    int32_t flags = 0;
    bool acad = false;
    for (const auto& g : xdataGroups()) {
        if (g.code == 1001) acad = g.text == "ACAD";
        if (acad && g.code == 1071) flags = static_cast<int32_t>(g.integer);
    }
    bold = flags & kBoldFont;
    italic = flags & kItalicFont;
    charset = (flags >> 8) & 0xFF;
    pitchAndFamily = flags & 0xFF;
    return true;
}

// Dimension styles keep their variables as groups.

const OdDbClassFields& OdDbDimStyleTableRecord::classFields() {
    static const OdDbClassFields fields =
        OdDbClassFields::derive(&OdDbSymbolTableRecord::classFields(), "DIMSTYLE",
                                {{"AcDbDimStyleTableRecord",
                                  {ODDB_FIELD(OdDbDimStyleTableRecord, m_name, "name", 2, kString),
                                   ODDB_FIELD(OdDbDimStyleTableRecord, m_flags, "flags", 70, kInt16)}}});
    return fields;
}

// Reads a variable from the kept groups; the first group with the code counts, and dflt is
// returned if there is none. A value stored as an integer is converted, so the caller need not
// know how the file typed it.
double OdDbDimStyleTableRecord::getDouble(int code, double dflt) const {
    for (const auto& g : keptGroups())
        if (g.code == code) return g.type == OdDxfType::kDouble ? g.real : static_cast<double>(g.integer);
    return dflt;
}

int OdDbDimStyleTableRecord::getInt(int code, int dflt) const {
    // A variable kept as a double loses its fraction here: 2.9 is returned as 2.
    for (const auto& g : keptGroups())
        if (g.code == code) return static_cast<int>(g.type == OdDxfType::kDouble ? g.real : g.integer);
    return dflt;
}

OdDbObjectId OdDbDimStyleTableRecord::dimtxsty() const {
    OdDbHandle handle;
    // The text style is kept as handle text and resolved in the database at each call. A group
    // whose handle does not parse is passed over, and without a database the result is a null id.
    for (const auto& g : keptGroups())
        if (g.code == 340 && OdDbHandle::parse(g.text, handle) && database())
            return database()->getOdDbObjectId(handle);
    return {};
}

void OdDbDimStyleTableRecord::setDimtxsty(const OdDbObjectId& style) {
    // The handle is stored as text, the form dimtxsty() parses, and not as an id.
    setVariable({.code = 340, .slot = 1, .type = OdDxfType::kHandle, .text = std::string(style.getHandle().ascii())});
}

void OdDbDimStyleTableRecord::setDimsah(bool separate) {
    setVariable({.code = 173, .slot = 1, .type = OdDxfType::kInt16, .integer = separate ? 1 : 0, .text = {}});
}

void OdDbDimStyleTableRecord::setVariable(OdDbKeptGroup group) {
    OdDbKeptGroups& groups = keptGroupsForWrite();
    // An existing group is replaced where it stands, so the order of the kept groups does not
    // change and the code does not appear twice. Since the getters stop at the first match, a
    // second group added at the end would never be seen.
    for (OdDbKeptGroup& kept : groups)
        if (kept.code == group.code) {
            kept = std::move(group);
            return;
        }
    groups.push_back(std::move(group));
}

const OdDbClassFields& OdDbAbstractViewTableRecord::classFields() { return OdDbSymbolTableRecord::classFields(); }

const OdDbClassFields& OdDbViewportTableRecord::classFields() {
    // Fields with a default other than zero name it here, such as a view direction of 0, 0, 1 and
    // a lens of 50. The UCS groups are not listed; getUcs() and elevation() take them from the
    // kept groups.
    static const OdDbClassFields fields = OdDbClassFields::derive(
        &OdDbSymbolTableRecord::classFields(), "VPORT",
        {{"AcDbViewportTableRecord",
          {ODDB_FIELD(OdDbViewportTableRecord, m_name, "name", 2, kString),
           ODDB_FIELD(OdDbViewportTableRecord, m_flags, "flags", 70, kInt16),
           ODDB_FIELD(OdDbViewportTableRecord, m_lowerLeft, "lower_left", 10, kPoint2d),
           ODDB_FIELD(OdDbViewportTableRecord, m_upperRight, "upper_right", 11, kPoint2d, {1, 1, 0}),
           ODDB_FIELD(OdDbViewportTableRecord, m_viewCenter, "center", 12, kPoint2d),
           ODDB_FIELD(OdDbViewportTableRecord, m_snapBase, "snap_base", 13, kPoint2d),
           ODDB_FIELD(OdDbViewportTableRecord, m_snapSpacing, "snap_spacing", 14, kPoint2d, {0.5, 0.5, 0}),
           ODDB_FIELD(OdDbViewportTableRecord, m_gridSpacing, "grid_spacing", 15, kPoint2d, {0.5, 0.5, 0}),
           ODDB_FIELD(OdDbViewportTableRecord, m_viewDirection, "direction", 16, kVector3d, {0, 0, 1}),
           ODDB_FIELD(OdDbViewportTableRecord, m_target, "target", 17, kPoint3d),
           ODDB_FIELD(OdDbViewportTableRecord, m_viewHeight, "height", 40, kDouble, {1, 0, 0}),
           ODDB_FIELD(OdDbViewportTableRecord, m_aspect, "aspect_ratio", 41, kDouble, {1, 0, 0}),
           ODDB_FIELD(OdDbViewportTableRecord, m_lens, "focal_length", 42, kDouble, {50, 0, 0}),
           ODDB_FIELD(OdDbViewportTableRecord, m_front, "front_clipping", 43, kDouble),
           ODDB_FIELD(OdDbViewportTableRecord, m_back, "back_clipping", 44, kDouble),
           ODDB_FIELD(OdDbViewportTableRecord, m_snapAngle, "snap_rotation", 50, kAngle),
           ODDB_FIELD(OdDbViewportTableRecord, m_twist, "view_twist", 51, kAngle)}}});
    return fields;
}

void OdDbViewportTableRecord::getUcs(OdGePoint3d& origin, OdGeVector3d& xAxis, OdGeVector3d& yAxis) const {
    const OdDbKeptUcs ucs = odDbKeptUcs(keptGroups());
    origin = ucs.origin;
    xAxis = ucs.xAxis;
    yAxis = ucs.yAxis;
}

double OdDbViewportTableRecord::elevation() const { return odDbKeptUcs(keptGroups()).elevation; }

const OdDbClassFields& OdDbViewTableRecord::classFields() {
    // The codes are not those of VPORT: 10 is the centre here but the lower left corner there, and
    // the twist is 50 instead of 51. The two tables therefore cannot share their entries.
    static const OdDbClassFields fields =
        OdDbClassFields::derive(&OdDbSymbolTableRecord::classFields(), "VIEW",
                                {{"AcDbViewTableRecord",
                                  {ODDB_FIELD(OdDbViewTableRecord, m_name, "name", 2, kString),
                                   ODDB_FIELD(OdDbViewTableRecord, m_flags, "flags", 70, kInt16),
                                   ODDB_FIELD(OdDbViewTableRecord, m_height, "height", 40, kDouble),
                                   ODDB_FIELD(OdDbViewTableRecord, m_center, "center", 10, kPoint2d),
                                   ODDB_FIELD(OdDbViewTableRecord, m_width, "width", 41, kDouble),
                                   ODDB_FIELD(OdDbViewTableRecord, m_direction, "direction", 11, kVector3d),
                                   ODDB_FIELD(OdDbViewTableRecord, m_target, "target", 12, kPoint3d),
                                   ODDB_FIELD(OdDbViewTableRecord, m_lens, "focal_length", 42, kDouble),
                                   ODDB_FIELD(OdDbViewTableRecord, m_front, "front_clipping", 43, kDouble),
                                   ODDB_FIELD(OdDbViewTableRecord, m_back, "back_clipping", 44, kDouble),
                                   ODDB_FIELD(OdDbViewTableRecord, m_twist, "view_twist", 50, kAngle),
                                   ODDB_FIELD(OdDbViewTableRecord, m_mode, "view_mode", 71, kInt16)}}});
    return fields;
}

const OdDbClassFields& OdDbUCSTableRecord::classFields() {
    static const OdDbClassFields fields =
        OdDbClassFields::derive(&OdDbSymbolTableRecord::classFields(), "UCS",
                                {{"AcDbUCSTableRecord",
                                  {ODDB_FIELD(OdDbUCSTableRecord, m_name, "name", 2, kString),
                                   ODDB_FIELD(OdDbUCSTableRecord, m_flags, "flags", 70, kInt16),
                                   ODDB_FIELD(OdDbUCSTableRecord, m_origin, "origin", 10, kPoint3d),
                                   ODDB_FIELD(OdDbUCSTableRecord, m_xAxis, "xaxis", 11, kVector3d),
                                   ODDB_FIELD(OdDbUCSTableRecord, m_yAxis, "yaxis", 12, kVector3d)}}});
    return fields;
}

const OdDbClassFields& OdDbRegAppTableRecord::classFields() {
    static const OdDbClassFields fields =
        OdDbClassFields::derive(&OdDbSymbolTableRecord::classFields(), "APPID",
                                {{"AcDbRegAppTableRecord",
                                  {ODDB_FIELD(OdDbRegAppTableRecord, m_name, "name", 2, kString),
                                   ODDB_FIELD(OdDbRegAppTableRecord, m_flags, "flags", 70, kInt16)}}});
    return fields;
}
