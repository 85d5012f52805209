#pragma once
// Iterators over the ids of a block's entities, a table's records or a polyline's vertices.

#include <vector>

#include "platform/drawingsdk/db/db_object.h"

class OdDbEntity;

class OdDbObjectIterator : public OdRxObject {
public:
    ODRX_DECLARE_MEMBERS(OdDbObjectIterator);
    virtual void start(bool atBeginning = true, bool skipErased = true) = 0;
    virtual bool done() const = 0;
    virtual void step(bool forward = true, bool skipErased = true) = 0;
    virtual OdDbObjectId objectId() const = 0;
    OdSmartPtr<OdDbEntity> entity(OdDb::OpenMode mode = OdDb::kForRead, bool openErased = false) const;
};
using OdDbObjectIteratorPtr = OdSmartPtr<OdDbObjectIterator>;
using OdDbSymbolTableIterator = OdDbObjectIterator;
using OdDbSymbolTableIteratorPtr = OdDbObjectIteratorPtr;
// An iterator over a list of ids (the list is copied).
OdDbObjectIteratorPtr odDbCreateIdIterator(std::vector<OdDbObjectId> ids);
