#pragma once
// Reading a DXF file (ASCII or binary, R12 to AC1032) into an empty database.

#include "platform/drawingsdk/db/db_host_app_services.h"

class DxfGroupReader;
struct DxfEntitySplit;
struct OdDbDxfObjectHeader;

// Entities and objects built before the reader reaches them (DWG decoding fills them on several
// threads). In a stream read with them, an entity's or object's type group may be followed by a
// group kDxfPrebuiltGroupCode whose text is an index here; that object takes the place of groups.
// In the BLOCKS and ENTITIES sections, a type group kDxfPrebuiltRunName followed by such a group
// whose text is "first count" stands for that many entities in turn from index first, none
// followed by a sequence (vertices or attributes).
inline constexpr int kDxfPrebuiltGroupCode = -5;
inline constexpr char kDxfPrebuiltRunName[] = "*PREBUILT_RUN";
class OdDbDxfPrebuiltObjects {
public:
    virtual ~OdDbDxfPrebuiltObjects() = default;
    // The object of an index, filled as its groups would fill it at this point of the read
    // (context resolves what it names), and its header.
    virtual OdDbObjectPtr take(size_t index, OdDbDxfObjectHeader& header, OdDbDxfReadContext& context) = 0;
    // The number of indexes: no stream read with them names more entities.
    virtual size_t count() const = 0;
};

// Fills the database; failures raise OdError describing the fault and where it is. Large text
// files have their entities built on several threads, shared out as `split` says (tests make
// the pieces small).
void odDxfRead(OdDbDatabase& database, const uint8_t* data, size_t size, OdDbHostAppProgressMeter* meter,
               OdDbDxfPrebuiltObjects* prebuilt = nullptr, const DxfEntitySplit* split = nullptr);

// The class the reader gives an entity of a type name, telling kinds that share a name apart by
// the entity's own groups (read ahead from `in`, then restored); parentPolyline is the class of the
// polyline a vertex follows. Null for names the kernel does not model.
OdRxClass* odDxfEntityClass(std::string_view name, DxfGroupReader& in, OdRxClass* parentPolyline);
// The class of an object of the OBJECTS section by type name, or null.
OdRxClass* odDxfObjectClass(std::string_view name);

// True when the bytes look like DXF (binary sentinel, or text starting with a group code).
bool odDxfCanRead(const uint8_t* data, size_t size);
