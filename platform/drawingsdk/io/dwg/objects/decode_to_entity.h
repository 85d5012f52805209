#pragma once
// The common entity kinds (LINE, CIRCLE, ARC, TEXT, LWPOLYLINE) built straight from their
// decoded values into database objects, through their classes' setters: no groups are written
// and read back. The object holds what the DXF reader would have made of the groups their
// decoders write. Anything this does not carry the same way (extended data, paper space, a
// material or plot style, a colour's name, fields without a setter away from their default,
// numbers that are not finite, a damaged object) is declined and goes the usual way.

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/drawingsdk/db/db_dxf_object_io.h"
#include "platform/drawingsdk/io/dwg/objects/object_decoder.h"

namespace dwgio {

// Thrown when an entity is not built this way.
struct DecodeDeclined {};

// What building needs from the database being read into. Each throws DecodeDeclined for what
// it cannot give.
class DecodedEntityTarget {
public:
    virtual ~DecodedEntityTarget() = default;
    // A new object of the class the DXF reader makes for the type name, when that class is
    // `expected` or derives from it.
    virtual OdDbObjectPtr Make(const char* dxfName, const OdRxClass* expected) = 0;
    // The object with the handle; null for handle 0.
    virtual OdDbObjectId Id(std::uint64_t handle) = 0;
    // The record of a table by the name its record `handle` goes by (0: a fixed name).
    virtual OdDbObjectId Record(OdDbFieldType table, std::uint64_t handle, std::wstring_view name) = 0;
    // A text as the reader takes it from its group.
    virtual OdString Text(std::wstring text) = 0;
    // What structured parts of an object (a polyline's vertices) are read with.
    virtual OdDbDxfReadContext& ReadContext() = 0;
};

// Decodes the object at `offset` (listed under `listedHandle`) into a new entity, given its
// handle and owner in `header`. The record it returns has no groups yet: the object's place in
// the group stream keeps its type group (DecodedEntityTypeGroup).
DecodedObject DecodeToEntity(const DecodeContext& context, std::uint64_t offset, std::uint64_t listedHandle,
                             DecodedEntityTarget& target, OdDbObjectPtr& entity, OdDbDxfObjectHeader& header);

// True for the types DecodeToEntity may build.
bool DecodedToEntity(std::uint16_t type);
// The type group of those types, as their decoders write it.
std::string_view DecodedEntityTypeGroup(std::uint16_t type);

}  // namespace dwgio
