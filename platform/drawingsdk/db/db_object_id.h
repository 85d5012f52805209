#pragma once
// Object ids: stable references to objects of a database, valid for the database's life,
// also for objects that are referenced before (or without) being read.

#include <cstdint>
#include <functional>

#include "platform/drawingsdk/db/db_handle.h"
#include "platform/drawingsdk/db/od_db.h"
#include "platform/drawingsdk/rx/rx_object.h"

class OdDbDatabase;
class OdDbObject;
template <class T>
class OdSmartPtr;
using OdDbObjectPtr = OdSmartPtr<OdDbObject>;

// An object's place in its database; a drawing has one for each object and each handle it names.
// Whether the object is erased rides in the low bit of the database's address, which is
// aligned, so that a stub takes 24 bytes.
struct OdDbStub {
    OdDbObject* object = nullptr;
    OdDbHandle handle;

    OdDbDatabase* database() const { return reinterpret_cast<OdDbDatabase*>(databaseAndErased_ & ~kErased); }
    void setDatabase(OdDbDatabase* database) {
        databaseAndErased_ = reinterpret_cast<std::uintptr_t>(database) | (databaseAndErased_ & kErased);
    }
    bool erased() const { return (databaseAndErased_ & kErased) != 0; }
    void setErased(bool erased) { databaseAndErased_ = (databaseAndErased_ & ~kErased) | (erased ? kErased : 0); }

private:
    static constexpr std::uintptr_t kErased = 1;
    std::uintptr_t databaseAndErased_ = 0;
};
static_assert(sizeof(void*) != 8 || sizeof(OdDbStub) == 24, "one for each object: keep it small");

class OdDbObjectId {
public:
    OdDbObjectId() = default;
    explicit OdDbObjectId(OdDbStub* stub) : stub_(stub) {}
    static const OdDbObjectId kNull;

    bool isNull() const { return stub_ == nullptr; }
    // Not null, and its object exists (it may be erased).
    bool isValid() const { return stub_ && stub_->object; }
    bool isErased() const { return stub_ && stub_->erased(); }
    OdDbHandle getHandle() const { return stub_ ? stub_->handle : OdDbHandle(); }
    OdDbDatabase* database() const { return stub_ ? stub_->database() : nullptr; }

    // The object as openObject finds it, without a reference taken: for loops that only read
    // objects their database keeps meanwhile.
    OdDbObject* objectInPlace(bool openErased = false) const {
        return stub_ && stub_->object && (openErased || !stub_->erased()) ? stub_->object : nullptr;
    }
    // The object, or null when the id is null, dangling, or erased (unless openErased).
    OdDbObjectPtr openObject(OdDb::OpenMode mode = OdDb::kForRead, bool openErased = false) const;
    // As openObject, but raises OdError (eNullObjectId, eInvalidHandle or eWasErased) instead of null.
    OdDbObjectPtr safeOpenObject(OdDb::OpenMode mode = OdDb::kForRead, bool openErased = false) const;

    OdDbStub* stub() const { return stub_; }
    explicit operator bool() const { return stub_ != nullptr; }
    bool operator==(const OdDbObjectId& o) const { return stub_ == o.stub_; }
    bool operator<(const OdDbObjectId& o) const { return getHandle() < o.getHandle(); }

private:
    OdDbStub* stub_ = nullptr;
};

template <>
struct std::hash<OdDbObjectId> {
    size_t operator()(const OdDbObjectId& id) const noexcept { return std::hash<const void*>()(id.stub()); }
};
