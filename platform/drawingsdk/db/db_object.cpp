#include "platform/drawingsdk/db/db_object.h"

#include <cstring>

#include "platform/drawingsdk/db/db_database.h"
#include "platform/drawingsdk/db/db_dictionary.h"
#include "platform/drawingsdk/rx/rx_class.h"

ODRX_NO_CONS_DEFINE_MEMBERS(OdDbObject, OdRxObject)
ODRX_CONS_DEFINE_MEMBERS(OdResBuf, OdRxObject, OdResBuf, L"", L"")

const OdDbObjectId OdDbObjectId::kNull;

OdDbObjectPtr OdDbObjectId::openObject(OdDb::OpenMode, bool openErased) const {
    return OdDbObjectPtr(objectInPlace(openErased));
}

OdDbObjectPtr OdDbObjectId::safeOpenObject(OdDb::OpenMode mode, bool openErased) const {
    if (!stub_) throw OdError(eNullObjectId);
    if (!stub_->object)
        throw OdError(eInvalidHandle, OdString(L"no object has handle ") + OdString(stub_->handle.ascii()));
    if (stub_->erased() && !openErased) throw OdError(eWasErased);
    return openObject(mode, openErased);
}

OdDbObject::~OdDbObject() = default;

OdDbObject::OdDbObject(const OdDbObject& other)
    : OdRxObject(),
      owner_(other.owner_),
      extras_(other.extras_ ? std::make_unique<Extras>(*other.extras_) : nullptr),
      modified_(other.modified_),
      undoDisabled_(other.undoDisabled_) {}

void OdDbObject::addRef() { ++refs_; }

void OdDbObject::release() {
    // Objects in a database belong to it; only free-standing objects die with their last reference.
    if (--refs_ <= 0 && !stub_) delete this;
}

const OdDbClassFields& OdDbObject::dxfFields() const {
    static const OdDbClassFields none;
    return none;
}

const OdString& OdDbObject::dxfName() const { return dxfFields().wideDxfName; }

bool OdDbObject::dxfInGroup(int, const OdDbDxfGroup&, OdDbDxfReadContext&) { return false; }
void OdDbObject::dxfOutGroups(int, OdDbDxfFiler&) const {}
bool OdDbObject::dxfOutSubclass(int) const { return true; }
void OdDbObject::dxfOutKept(int slot, OdDbDxfFiler& filer) const {
    for (const OdDbKeptGroup& g : keptGroups())
        if (g.slot == slot) filer.wrKept(g);
}
void OdDbObject::dxfOutXData(OdDbDxfFiler& filer) const {
    for (const OdDbKeptGroup& g : xdataGroups()) filer.wrKept(g);
}
void OdDbObject::dxfInFinished(OdDbDxfReadContext&) {}

OdDbObject::Extras& OdDbObject::extras() {
    if (!extras_) extras_ = std::make_unique<Extras>();
    return *extras_;
}

const OdDbKeptGroups& OdDbObject::keptGroups() const {
    static const OdDbKeptGroups none;
    return extras_ ? extras_->kept : none;
}
OdDbKeptGroups& OdDbObject::keptGroupsForWrite() { return extras().kept; }

const OdDbKeptGroups& OdDbObject::xdataGroups() const {
    static const OdDbKeptGroups none;
    return extras_ ? extras_->xdata : none;
}
OdDbKeptGroups& OdDbObject::xdataGroupsForWrite() { return extras().xdata; }

OdResult OdDbObject::erase(bool erasing) {
    if (!stub_) return eNotApplicable;
    if (stub_->erased() == erasing) return eOk;
    // Undo needs only the flag back, not a copy of the whole object.
    OdDbDatabase* db = database();
    if (db && !undoDisabled_) db->recordErase(this);
    if (db) db->noteChange();
    modified_ = true;
    stub_->setErased(erasing);
    return eOk;
}

void OdDbObject::assertWriteEnabled() {
    OdDbDatabase* db = database();
    if (db && !undoDisabled_ && !db->isUndoRecordingDisabled()) db->recordModification(this);
    if (db) db->noteChange();
    modified_ = true;
}

void OdDbObject::disableUndoRecording(bool disable) { undoDisabled_ = disable; }

const OdDbObjectId& OdDbObject::rareId(RareId which) const {
    return extras_ ? extras_->rareIds[static_cast<int>(which)] : OdDbObjectId::kNull;
}

OdDbObjectId& OdDbObject::rareIdForWrite(RareId which) { return extras().rareIds[static_cast<int>(which)]; }

template <class T>
void OdDbObject::setRare(T OdDbRareValues::*member, const T& value) {
    std::unique_ptr<OdDbRareValues>* values = extras_ ? &extras_->rareValues.value : nullptr;
    if (!values || !*values) {
        if (std::memcmp(&value, &(kRareDefaults.*member), sizeof(T)) == 0) return;
        values = &extras().rareValues.value;
        *values = std::make_unique<OdDbRareValues>();
    }
    (**values).*member = value;
}

void OdDbObject::setRareValue(double OdDbRareValues::*member, double value) { setRare(member, value); }

void OdDbObject::setRareValue(OdGeVector3d OdDbRareValues::*member, const OdGeVector3d& value) {
    setRare(member, value);
}

OdDbObjectId OdDbObject::extensionDictionary() const { return extras_ ? extras_->xdictionary : OdDbObjectId(); }

void OdDbObject::setXDictionary(const OdDbObjectId& id) { extras().xdictionary = id; }

bool OdDbObject::createExtensionDictionary() {
    if (!extensionDictionary().isNull()) return false;
    OdDbDatabase* db = database();
    if (!db) throw OdError(eNotApplicable, OdString(L"the object is not in a database"));
    assertWriteEnabled();
    OdSmartPtr<OdDbDictionary> dict = OdDbDictionary::createObject();
    dict->setHardOwner(true);
    setXDictionary(db->addOdDbObject(dict.get(), objectId()));
    return true;
}

const std::vector<OdDbObjectId>& OdDbObject::getPersistentReactors() const {
    static const std::vector<OdDbObjectId> none;
    return extras_ ? extras_->reactors : none;
}

void OdDbObject::addPersistentReactor(const OdDbObjectId& reactor) {
    auto& list = extras().reactors;
    for (const auto& r : list)
        if (r == reactor) return;
    list.push_back(reactor);
}

OdResBufPtr OdDbObject::xData(const OdString& regappName) const {
    OdResBufPtr head, tail;
    bool take = false;
    std::string wanted = regappName.toUtf8();
    for (const OdDbKeptGroup& g : xdataGroups()) {
        if (g.code == 1001) {
            take = wanted.empty() || OdString(std::string_view(g.text)).iCompare(regappName) == 0;
        }
        if (!take) continue;
        OdResBufPtr rb = OdResBuf::newRb(g.code);
        switch (g.type) {
            case OdDxfType::kDouble: rb->setDouble(g.real); break;
            case OdDxfType::kInt16:
            case OdDxfType::kInt32:
            case OdDxfType::kInt64:
            case OdDxfType::kBool: rb->setInt64(g.integer); break;
            default: rb->setString(OdString(std::string_view(g.text))); break;
        }
        // Points arrive as three groups (1010, 1020, 1030); fold them into one element.
        if (g.code >= 1020 && g.code < 1040 && tail && tail->restype() == g.code - (g.code >= 1030 ? 20 : 10)) {
            OdGePoint3d p = tail->getPoint3d();
            (g.code >= 1030 ? p.z : p.y) = g.real;
            tail->setPoint3d(p);
            continue;
        }
        if (g.code >= 1010 && g.code < 1020) rb->setPoint3d(OdGePoint3d(g.real, 0, 0));
        if (!head)
            head = rb;
        else
            tail->setNext(rb);
        tail = rb;
    }
    return head;
}

void OdDbObject::setXData(const OdResBuf* chain) {
    if (!chain || chain->restype() != 1001)
        throw OdError(eInvalidInput, OdString(L"extended data must start with 1001"));
    assertWriteEnabled();
    OdString app = chain->getString();
    OdDbKeptGroups& xd = xdataGroupsForWrite();
    // Drop the application's old data.
    OdDbKeptGroups kept;
    bool drop = false;
    for (auto& g : xd) {
        if (g.code == 1001) drop = OdString(std::string_view(g.text)).iCompare(app) == 0;
        if (!drop) kept.push_back(std::move(g));
    }
    for (const OdResBuf* rb = chain; rb; rb = rb->next().get()) {
        int code = rb->restype();
        OdDbKeptGroup g;
        g.code = static_cast<int16_t>(code);
        g.type = odDxfCodeType(code);
        if (code >= 1010 && code < 1020) {
            const OdGePoint3d& p = rb->getPoint3d();
            double c[3] = {p.x, p.y, p.z};
            for (int i = 0; i < 3; ++i) {
                OdDbKeptGroup pg = g;
                pg.code = static_cast<int16_t>(code + 10 * i);
                pg.real = c[i];
                kept.push_back(pg);
            }
            continue;
        }
        switch (g.type) {
            case OdDxfType::kDouble: g.real = rb->getDouble(); break;
            case OdDxfType::kInt16:
            case OdDxfType::kInt32:
            case OdDxfType::kInt64:
            case OdDxfType::kBool: g.integer = rb->getInt64(); break;
            default: g.text = rb->getString().toUtf8(); break;
        }
        kept.push_back(std::move(g));
    }
    xd = std::move(kept);
}

OdResBufPtr OdResBuf::newRb(int restype) {
    OdResBufPtr rb = OdRxObjectImpl<OdResBuf>::createObject();
    rb->setRestype(restype);
    return rb;
}

OdResBufPtr OdResBuf::last() const {
    OdResBufPtr cur(this);
    while (cur->next_) cur = cur->next_;
    return cur;
}

OdResBufPtr OdResBuf::insert(OdResBuf* r) {
    if (!r) return {};
    OdResBufPtr after = next_;
    next_ = r;
    r->last()->setNext(after.get());
    return OdResBufPtr(r);
}

OdDbObjectId OdDbDxfReadContext::idFromHandle(std::string_view hex) {
    if (!lastHandleId_.isNull() && hex == lastHandle_) return lastHandleId_;
    OdDbHandle h;
    if (!OdDbHandle::parse(hex, h) || h.isNull()) return {};
    OdDbObjectId id = database_.getOdDbObjectId(h, true);
    lastHandle_.assign(hex);
    lastHandleId_ = id;
    return id;
}

OdDbObjectId OdDbDxfReadContext::symbolId(OdDbFieldType table, std::string_view name) {
    if (name.empty()) return {};
    auto& cache = resolved_[static_cast<int>(table) & 7];
    if (auto hit = cache.find(name); hit != cache.end() && hit->second.isValid()) return hit->second;
    OdDbObjectId tableId;
    switch (table) {
        case OdDbFieldType::kLayer: tableId = database_.getLayerTableId(); break;
        case OdDbFieldType::kLinetype: tableId = database_.getLinetypeTableId(); break;
        case OdDbFieldType::kTextStyle: tableId = database_.getTextStyleTableId(); break;
        case OdDbFieldType::kDimStyle: tableId = database_.getDimStyleTableId(); break;
        case OdDbFieldType::kBlock: tableId = database_.getBlockTableId(); break;
        default: return {};
    }
    OdSmartPtr<OdDbSymbolTable> tbl = OdSmartPtr<OdDbSymbolTable>(tableId.openObject());
    if (!tbl) return {};
    OdString wide(name);
    OdDbObjectId id = tbl->getAt(wide, true);
    if (!id.isNull()) {
        cache.insert_or_assign(std::string(name), id);
        return id;
    }
    // A name the file uses but never defined: the record is made so the reference survives a write.
    OdSmartPtr<OdDbSymbolTableRecord> record = OdSmartPtr<OdDbSymbolTableRecord>(tbl->recordClass()->create());
    record->setName(wide);
    return tbl->add(record.get());
}
