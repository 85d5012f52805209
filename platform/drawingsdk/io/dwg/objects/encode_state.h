#pragma once
// State shared by the per-class encoders of one object: the drawing's look-ups, the object's
// groups and the streams its fields go to; the inverse of the decoders' Decoding.

#include <cstdint>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "platform/drawingsdk/db/db_object.h"
#include "platform/drawingsdk/io/dwg/objects/object_groups.h"
#include "platform/drawingsdk/io/dwg/container/object_writer.h"
#include "platform/drawingsdk/io/dwg/objects/dwg_types.h"

namespace dwgio {

enum class SymbolKind : std::uint8_t {
    Layer,
    Linetype,
    TextStyle,
    DimStyle,
    Block,
    Ucs,
    Appid,
    MlineStyle,
    View,
    Count
};

// What every encoder may look up: table records by name, the fixed objects, class numbers.
struct EncodeContext {
    DwgVersion version = DwgVersion::R2000;
    OdDb::DwgVersion dbVersion = OdDb::vAC15;
    const TextEncoder* text = nullptr;
    std::unordered_map<std::wstring, std::uint64_t> symbols[static_cast<int>(SymbolKind::Count)];  // upper-case names
    std::unordered_map<std::wstring, std::uint16_t> classNumbers;                                  // by DXF name
    // The classes the save lists, numbered from 500 in the drawing's order. (Two may share a DXF
    // name: the map above knows only the first.)
    std::size_t classCount = 0;
    std::uint64_t modelSpace = 0, paperSpace = 0;
    std::uint64_t byLayer = 0, byBlock = 0, continuous = 0;
    std::uint64_t drawingProperties = 0;                 // the record that goes to the summary info section instead
    std::unordered_set<std::uint64_t> dataStoreHandles;  // AC1027+: objects with data in the data store
    // Before AC1027: the modeler data of solids the drawing holds in binary form, as the entity
    // carries it: its format (1 flipped text, 2 binary) and data.
    std::unordered_map<std::uint64_t, std::pair<int, std::string>> modelerData;
    // Objects of the drawing the save does not write: nothing written may point at them.
    std::unordered_set<std::uint64_t> leftOut;

    // Every handle a reference was asked for, so that the save can tell afterwards whether it
    // pointed at an object it met later and left out.
    mutable std::vector<std::uint64_t> referenced;

    // Whether the file holds the object of `handle` (null counts as held), so that it may be
    // pointed at.
    bool Holds(std::uint64_t handle) const {
        return handle == 0 || (handle != drawingProperties && !leftOut.contains(handle));
    }
    // The handle to write for a reference to `handle`: null where the file does not hold it.
    std::uint64_t Reference(std::uint64_t handle) const {
        referenced.push_back(handle);
        return Holds(handle) ? handle : 0;
    }

    std::uint64_t Symbol(SymbolKind kind, std::wstring_view name) const;
    void AddSymbol(SymbolKind kind, const std::wstring& name, std::uint64_t handle);
    // The type number of a class kept in the classes section, or 0.
    std::uint16_t ClassNumber(const wchar_t* dxfName) const;
};

// Links of an entity that the drawing's structure gives (not its own fields).
struct EntityPlacement {
    std::uint8_t mode = 0;       // 0 owner given, 1 paper space, 2 model space
    std::uint64_t previous = 0;  // the neighbours in the owner's list (links before AC1018)
    std::uint64_t next = 0;
    std::vector<std::uint64_t> owned;  // vertices or attributes
    std::uint64_t seqend = 0;
};

class Encoding {
public:
    Encoding(const EncodeContext& context, const OdDbObject& object, const ObjectGroups& groups);

    const EncodeContext& ctx;
    const OdDbObject& object;
    GroupView g;  // all the object's groups
    ObjectStreamsOut s;
    std::uint64_t handle = 0;
    std::uint64_t owner = 0;
    EntityPlacement place;

    DwgVersion version() const { return ctx.version; }
    bool atLeast(DwgVersion v) const { return ctx.version >= v; }
    DwgBitWriter& d() { return s.data; }
    void T(std::wstring_view text) { s.text().TV(text); }
    // A table colour whose names, like all texts of AC1021+, go to the string stream.
    void CMC(const DwgColor& c) { d().CMC(c, s.text()); }
    // A reference; one to an object the file does not hold is written null.
    void H(std::uint8_t code, std::uint64_t value) { s.handles.H(code, ctx.Reference(value)); }

    // Common data of objects and entities, with their references (first in the handle stream).
    void ObjectHeader();
    void EntityHeader();
    // The object framed with its type, appended to `out`.
    void Finish(std::uint16_t type, std::vector<std::uint8_t>& out) const { s.Frame(type, handle, out); }

private:
    void ExtendedData();
    struct EntityCommon {
        DwgColor color;
        std::uint8_t linetypeFlags = 0, plotStyleFlags = 0, materialFlags = 0;
        std::uint64_t layer = 0, linetype = 0, plotStyle = 0, material = 0;
    } entity_;
    std::vector<std::uint64_t> reactors_;
    std::uint64_t xdictionary_ = 0;
};

// A colour kept as its whole word (method byte and value, as styles and multileaders keep them)
// as a table colour; files before AC1018 get the index, a true colour's nearest one.
DwgColor ColorOfWord(std::uint32_t word);

// The scale of a block reference from its 41 to 43 groups, in the two-bit form.
void WriteInsertScale(Encoding& x, const GroupView& reference);

}  // namespace dwgio
