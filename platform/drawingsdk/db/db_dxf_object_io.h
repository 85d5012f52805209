#pragma once
// One object in DXF groups: reading the groups after its type name into its fields (what no
// field describes is kept), and writing it back from the same field table.

#include "platform/drawingsdk/db/db_object.h"

class OdDbDxfGroupReader {
public:
    virtual ~OdDbDxfGroupReader() = default;
    // The next group; false at the end of the input.
    virtual bool read(OdDbDxfGroup& group) = 0;
    // The group last read is read again next time.
    virtual void unread() = 0;
    // Where the reader is, for error messages ("line 1234").
    virtual OdString position() const = 0;
};

struct OdDbDxfObjectHeader {
    OdDbHandle handle;
    bool hasHandle = false;
    OdDbObjectId owner;
};

// Reads up to the next group 0, which is left unread.
OdDbDxfObjectHeader odDbDxfInObject(OdDbObject* object, OdDbDxfGroupReader& in, OdDbDxfReadContext& context);
// Writes "0 <type>" and everything after it (for tables, their name group too).
void odDbDxfOutObject(const OdDbObject* object, OdDbDxfFiler& out);
