#pragma once
// The store of a database's undo records. The database writes each step's records into it and
// takes them back newest first; the host may supply its own store.

#include <cstdint>

#include "platform/drawingsdk/rx/rx_dictionary.h"
#include "platform/drawingsdk/rx/stream_buf.h"

class OdDbUndoControllerRecord : public OdRxObject {
public:
    ODRX_DECLARE_MEMBERS(OdDbUndoControllerRecord);
    virtual int32_t tag() const = 0;
};

class OdDbUndoController : public OdRxObject {
public:
    ODRX_DECLARE_MEMBERS(OdDbUndoController);
    // Stores `length` bytes of the source from its current position as the newest record.
    virtual void pushData(OdStreamBuf* source, uint32_t length, int32_t tag) = 0;
    virtual bool hasData() const = 0;
    // Copies the newest record into the destination, removes it and returns its tag.
    virtual int32_t popData(OdStreamBuf* destination) = 0;
    // Records from the newest to the oldest; each answers its tag as OdDbUndoControllerRecord.
    virtual OdRxIteratorPtr newRecordIterator() const = 0;
    virtual void clearData() = 0;
    // Bytes the database may hold in copies of objects for this store's steps. The copies stay
    // with the database, beside the records; beyond this the oldest steps are forgotten.
    virtual uint64_t copyBudget() const { return UINT64_MAX; }
};
using OdDbUndoControllerPtr = OdSmartPtr<OdDbUndoController>;
