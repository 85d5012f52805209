#pragma once
// Object ids: stable references to objects of a database, valid for the database's life,
// also for objects that are referenced before (or without) being read.

#include <functional>

#include "platform/drawingsdk/db/db_handle.h"
#include "platform/drawingsdk/db/od_db.h"
#include "platform/drawingsdk/rx/rx_object.h"

class OdDbDatabase;
class OdDbObject;
template <class T>
class OdSmartPtr;
using OdDbObjectPtr = OdSmartPtr<OdDbObject>;

struct OdDbStub {
    OdDbDatabase* database = nullptr;
    OdDbObject* object = nullptr;
    OdDbHandle handle;
    bool erased = false;
};

class OdDbObjectId {
public:
    OdDbObjectId() = default;
    explicit OdDbObjectId(OdDbStub* stub) : stub_(stub) {}
    static const OdDbObjectId kNull;

    bool isNull() const { return stub_ == nullptr; }
    // Not null, and its object exists (it may be erased).
    bool isValid() const { return stub_ && stub_->object; }
    bool isErased() const { return stub_ && stub_->erased; }
    OdDbHandle getHandle() const { return stub_ ? stub_->handle : OdDbHandle(); }
    OdDbDatabase* database() const { return stub_ ? stub_->database : nullptr; }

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
