#pragma once
// The kinds of object this codec reads and writes: for each its DWG type number (or none, when
// the classes section numbers it), its DXF name, and its decoder and encoder. Reading looks a
// kind up by type number or by the name of its class; writing by the object's DXF name.

#include <cstdint>
#include <string_view>

#include "platform/drawingsdk/io/dwg/objects/dwg_types.h"

namespace dwgio {

class Decoding;
class Encoding;
struct EncodeContext;

// Reads the kind's fields after the common data and writes its groups; false when the object
// cannot be decoded (it is then kept as data).
using KindDecoder = bool (*)(Decoding& x);
// Writes the kind's fields after the common data. `type` is the kind's number in the file being
// written, 0 for a kind numbered by the classes section when the drawing lists no such class.
// Returns the type the object is written as, or 0 to leave it out.
using KindEncoder = std::uint16_t (*)(Encoding& x, std::uint16_t type);

enum class Numbering : std::uint8_t {
    Fixed,         // its fixed type number
    Class,         // a number the classes section gives
    FixedOrClass,  // read under either (a class in R13 and R14); written under the fixed number
    ClassOrFixed,  // read under either; written under the class number where the drawing lists one
};

struct DwgKind {
    std::uint16_t type;  // the fixed number; 0 for Numbering::Class
    std::wstring_view dxfName;
    bool entity;
    Numbering numbering;
    KindDecoder decode;
    KindEncoder encode;
};

// The kind of a fixed type number, or null.
const DwgKind* KindOfType(std::uint16_t type);
// The kind an object of a class with this DXF name is read as, or null.
const DwgKind* KindOfClass(std::wstring_view dxfName);
// The kind an object with this DXF name is written as, or null. Kinds that share a DXF name
// (block references, polylines, vertices, dimensions, table controls) share an encoder too.
const DwgKind* KindOfDxfName(std::wstring_view dxfName);
// True for a kind of the CAD program's own that this codec keeps as data: such objects keep their
// type name. Other applications' classes stay proxies, as the program saves them without the
// application.
bool IsOwnKeptKind(std::wstring_view dxfName);
// The type number the kind is written under (0: a class the drawing does not list).
std::uint16_t TypeToWrite(const DwgKind& kind, const EncodeContext& context);

// The tables' control objects and the type numbers of their records.
struct TableControlKind {
    const char* table;     // the DXF table name: "LAYER", ...
    const char* subclass;  // a subclass marker the TABLE head adds, or null
    std::uint16_t control, record;
};
const TableControlKind* TableControlOfType(std::uint16_t controlType);
const TableControlKind* TableControlOfName(std::string_view table);

}  // namespace dwgio
