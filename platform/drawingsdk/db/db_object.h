#pragma once
// The base of everything stored in a drawing database: id and handle, owner, reactors,
// extension dictionary, extended data, and the groups kept for what its class does not describe.

#include <memory>
#include <type_traits>
#include <unordered_map>
#include <utility>

#include "platform/drawingsdk/db/db_fields.h"
#include "platform/drawingsdk/db/db_memory.h"
#include "platform/drawingsdk/db/res_buf.h"
#include "platform/drawingsdk/rx/rx_class.h"

class OdDbDatabase;

class OdDbDxfReadContext;

// Values of planar entities that nearly all of them leave at their defaults: the normal of their
// plane, thickness, elevation, a text's oblique angle, a polyline's constant width. An object
// keeps them beside itself, with its other rare parts, only once one is set away from its
// default, so that the objects themselves stay small.
struct OdDbRareValues {
    OdGeVector3d normal{0, 0, 1};
    double thickness = 0, elevation = 0, oblique = 0, constantWidth = 0;

    // Carved beside the objects, like them.
    static void* operator new(std::size_t size) { return odDbAllocObject(size); }
    static void operator delete(void* p, std::size_t size) noexcept { odDbFreeObject(p, size); }
};

class OdDbObject : public OdRxObject {
    ODRX_DECLARE_MEMBERS(OdDbObject);
    ~OdDbObject() override;

    void addRef() override;
    void release() override;
    long numRefs() const override { return refs_; }

    // Objects come from the database object pool (db_memory.h).
    static void* operator new(std::size_t size) { return odDbAllocObject(size); }
    static void operator delete(void* p, std::size_t size) noexcept { odDbFreeObject(p, size); }

    OdDbObjectId objectId() const { return OdDbObjectId(stub_); }
    OdDbHandle getDbHandle() const { return stub_ ? stub_->handle : OdDbHandle(); }
    OdDbDatabase* database() const { return stub_ ? stub_->database() : nullptr; }
    OdDbObjectId ownerId() const { return owner_; }
    void setOwnerId(const OdDbObjectId& owner) { owner_ = owner; }

    bool isErased() const { return stub_ && stub_->erased(); }
    // Erases (or with false un-erases) the object; it stays in the database and keeps its id.
    OdResult erase(bool erasing = true);

    // Every change goes through here first: it records the object's state for undo.
    void assertWriteEnabled();
    void assertReadEnabled() const {}
    void upgradeOpen() {}
    void downgradeOpen() {}
    bool isModified() const { return modified_; }
    void disableUndoRecording(bool disable);

    OdDbObjectId extensionDictionary() const;
    // Creates the extension dictionary when there is none; false when it existed already.
    bool createExtensionDictionary();
    const std::vector<OdDbObjectId>& getPersistentReactors() const;
    void addPersistentReactor(const OdDbObjectId& reactor);

    // Extended data of one registered application (empty name: all), as a chain starting with
    // the application's name (group 1001); null when there is none.
    OdResBufPtr xData(const OdString& regappName = OdString()) const;
    // Replaces the data of the application that the chain's first element names.
    void setXData(const OdResBuf* chain);

    // The field table of the object's class and its DXF type name.
    virtual const OdDbClassFields& dxfFields() const;
    virtual const OdString& dxfName() const;
    // Structured parts of a subclass the table cannot express (vertex lists, repeated entries).
    virtual bool dxfInGroup(int slot, const OdDbDxfGroup& group, OdDbDxfReadContext& context);
    virtual void dxfOutGroups(int slot, OdDbDxfFiler& filer) const;
    // False for a subclass of the table whose marker and fields this object does not write.
    virtual bool dxfOutSubclass(int slot) const;
    // The kept groups of a slot and the extended data, as the filer's version stores them.
    virtual void dxfOutKept(int slot, OdDbDxfFiler& filer) const;
    virtual void dxfOutXData(OdDbDxfFiler& filer) const;
    // After all groups of the object were read: checks and derived values.
    virtual void dxfInFinished(OdDbDxfReadContext& context);

    // Groups that no field describes, kept so that writing loses nothing.
    const OdDbKeptGroups& keptGroups() const;
    OdDbKeptGroups& keptGroupsForWrite();
    const OdDbKeptGroups& xdataGroups() const;
    OdDbKeptGroups& xdataGroupsForWrite();

    // A copy of the object's whole state, not in any database (undo keeps these).
    virtual OdDbObject* cloneState() const = 0;

    // Database internals.
    void setStub(OdDbStub* stub) { stub_ = stub; }
    OdDbStub* stub() const { return stub_; }
    void setXDictionary(const OdDbObjectId& id);
    void clearModified() { modified_ = false; }
    // The rare values as set, else their defaults. Setting one makes room for them only when it
    // differs from its default, bit for bit (a negative zero is kept as given); callers record
    // the change for undo themselves.
    const OdDbRareValues& rareValues() const {
        return extras_ && extras_->rareValues.value ? *extras_->rareValues.value : kRareDefaults;
    }
    void setRareValue(double OdDbRareValues::*member, double value);
    void setRareValue(OdGeVector3d OdDbRareValues::*member, const OdGeVector3d& value);

protected:
    OdDbObject() = default;
    OdDbObject(const OdDbObject& other);
    OdDbObject& operator=(const OdDbObject&) = delete;

    // References that subclasses rarely set (an entity's material and plot style), kept with
    // the other rare parts instead of in every object.
    enum class RareId { kMaterial, kPlotStyle, kCount };
    const OdDbObjectId& rareId(RareId which) const;
    OdDbObjectId& rareIdForWrite(RareId which);

private:
    static constexpr OdDbRareValues kRareDefaults{};
    // The rare values, copied with the object.
    struct RareValuesCopy {
        std::unique_ptr<OdDbRareValues> value;
        RareValuesCopy() = default;
        RareValuesCopy(const RareValuesCopy& other)
            : value(other.value ? std::make_unique<OdDbRareValues>(*other.value) : nullptr) {}
    };
    struct Extras {
        std::vector<OdDbObjectId> reactors;
        OdDbObjectId xdictionary;
        OdDbObjectId rareIds[static_cast<int>(RareId::kCount)];
        OdDbKeptGroups kept;
        OdDbKeptGroups xdata;
        RareValuesCopy rareValues;
    };
    Extras& extras();
    template <class T>
    void setRare(T OdDbRareValues::*member, const T& value);

    OdDbStub* stub_ = nullptr;
    OdDbObjectId owner_;
    std::unique_ptr<Extras> extras_;
    int32_t refs_ = 0;
    bool modified_ = false;
    bool undoDisabled_ = false;
};
using OdDbObjectPtr = OdSmartPtr<OdDbObject>;

// A field of the rare values: ODDB_RARE_FIELD(thickness, "thickness", 39, kDouble, {}, kFieldOptional),
// with the same optional default, flags and first version as ODDB_FIELD.
template <auto Member>
const void* odDbRareFieldValue(const OdDbObject* object) {
    return &(object->rareValues().*Member);
}
template <auto Member>
void odDbRareFieldStore(OdDbObject* object, const void* value) {
    using Value = std::remove_cvref_t<decltype(std::declval<OdDbRareValues>().*Member)>;
    object->setRareValue(Member, *static_cast<const Value*>(value));
}
template <auto Member>
OdDbField odDbRareField(const char* name, int16_t code, OdDbFieldType type, std::array<double, 3> dflt = {0, 0, 0},
                        uint8_t flags = kFieldAlways, OdDb::DwgVersion minVersion = OdDb::kDHL_Unknown) {
    OdDbField field = odDbField<nullptr, &odDbRareFieldValue<Member>>(name, code, type, dflt, flags, minVersion);
    field.store = &odDbRareFieldStore<Member>;
    return field;
}
#define ODDB_RARE_FIELD(member, name, code, type, ...) \
    odDbRareField<&OdDbRareValues::member>(name, code, OdDbFieldType::type, ##__VA_ARGS__)

// Resolves what a DXF file names: handles to ids, record names to table records.
class OdDbDxfReadContext {
public:
    explicit OdDbDxfReadContext(OdDbDatabase& database) : database_(database) {}
    virtual ~OdDbDxfReadContext() = default;
    OdDbDatabase& database() { return database_; }
    OdDb::DwgVersion fileVersion = OdDb::kDHL_CURRENT;
    virtual OdDbObjectId idFromHandle(std::string_view hex);
    // The record of the table that the field type names, created when the file forgot it.
    virtual OdDbObjectId symbolId(OdDbFieldType table, std::string_view name);

private:
    OdDbDatabase& database_;
    struct NameHash {
        using is_transparent = void;
        size_t operator()(std::string_view s) const noexcept { return std::hash<std::string_view>()(s); }
    };
    // Names already resolved, by table: most entities name one of a few layers and styles.
    std::unordered_map<std::string, OdDbObjectId, NameHash, std::equal_to<>> resolved_[8];
    // The handle resolved last: the entities of a block all name it as their owner.
    std::string lastHandle_;
    OdDbObjectId lastHandleId_;
};

// Declares the members every class with a field table has.
#define ODDB_DECLARE_ABSTRACT_MEMBERS(ClassName) \
    ODRX_DECLARE_MEMBERS(ClassName);             \
    static const OdDbClassFields& classFields(); \
    const OdDbClassFields& dxfFields() const override { return classFields(); }
#define ODDB_DECLARE_MEMBERS(ClassName)       \
    ODDB_DECLARE_ABSTRACT_MEMBERS(ClassName); \
    OdDbObject* cloneState() const override { return new ClassName(*this); }

// Database objects count their references themselves (the database holds one while they are in it).
// Their memory (db_memory.h) is aligned for doubles, no wider.
#define ODDB_DEFINE_MEMBERS(ClassName, ParentName, DxfName)                                        \
    static_assert(alignof(ClassName) <= 8, "database objects are aligned for doubles, no wider");  \
    static OdRxObjectPtr ClassName##PseudoConstructor() { return OdRxObjectPtr(new ClassName()); } \
    ODRX_DEFINE_RTTI(ClassName, ParentName, ClassName##PseudoConstructor, DxfName, L"")            \
    OdSmartPtr<ClassName> ClassName::createObject() { return OdSmartPtr<ClassName>(new ClassName()); }
