#pragma once
// The header variables section: one table of the variables in file order, with their bit types
// and the versions that have them. Reading decodes the section into DXF header
// groups through it; writing encodes the database's header through it.

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/drawingsdk/db/db_header_variables.h"
#include "platform/drawingsdk/io/dwg/container/bit_reader.h"
#include "platform/drawingsdk/io/dwg/container/bit_writer.h"
#include "platform/drawingsdk/io/common/dxf_group_writer.h"

namespace dwgio {

enum class HeaderType : std::uint8_t {
    B,
    BS,
    BL,
    BD,
    RC,
    BLL,
    TV,
    CMC,
    RD2,        // two raw doubles (limits)
    BD3,        // points and vectors
    H,          // a reference, in the handle stream from AC1021 on
    HandSeed,   // the next free handle, always in the data stream
    Date,       // Julian day and milliseconds (two BL), a real in DXF
    Duration,   // days and milliseconds (two BL), a real in DXF
    Flags,      // the packed lineweight, end caps, joins and switches of AC1015+
    PlotStyle,  // the current plot style's type, and its reference when the type says so
};

// What a reference points at: a table record or object named in DXF, or one of the fixed objects
// every drawing has (no DXF variable).
enum class HeaderRef : std::uint8_t {
    None,
    Layer,
    TextStyle,
    Linetype,
    DimStyle,
    Ucs,
    Block,
    MlineStyle,
    Handle,
    BlockControl,
    LayerControl,
    StyleControl,
    LinetypeControl,
    ViewControl,
    UcsControl,
    VportControl,
    AppidControl,
    DimstyleControl,
    ViewportEntityControl,
    GroupDictionary,
    MlineStyleDictionary,
    NamedObjects,
    LayoutDictionary,
    PlotSettingsDictionary,
    PlotStyleDictionary,
    MaterialDictionary,
    ColorDictionary,
    VisualStyleDictionary,
    PaperSpace,
    ModelSpace,
    ByLayer,
    ByBlock,
    Continuous,
};

// One value of the section. Named values take their DXF form and default from the database's
// declaration of the variable; the rest are slots DXF has no variable for.
struct HeaderVariable {
    const OdDbHeaderVariable* variable;  // nullptr for a slot
    HeaderType type;
    DwgVersion from, to;
    HeaderRef ref;
    double slotValue;  // what a slot is written with

    const char* name() const { return variable ? variable->name : nullptr; }
    int code() const { return variable ? variable->code : 0; }
    int dimStyleCode() const { return variable ? variable->dimStyleCode : 0; }
    double value(int component = 0) const { return variable ? variable->value[component] : slotValue; }
    const char* text() const { return variable ? variable->text : ""; }
};

// In the section's order.
std::span<const HeaderVariable> HeaderVariables();

// Reading: references are written as names of table records where DXF has names.
struct HeaderDecodeContext {
    std::function<const std::wstring*(std::uint64_t)> nameOf;
};
// Decodes the section into `w` as "9 $NAME" groups followed by each value's groups; returns the
// number of data bits left after the last variable (padding only, in a sound section).
std::size_t DecodeHeaderVariables(const std::uint8_t* data, std::size_t size, DwgVersion version,
                                  const TextDecoder* text, const HeaderDecodeContext& context, DxfGroupWriter& w);

// Writing: where the values come from.
class HeaderSource {
public:
    virtual ~HeaderSource() = default;
    // The variable's groups as the database holds them, or nullptr.
    struct Group {
        int code;
        double real;
        std::int64_t integer;
        std::string text;  // UTF-8
    };
    virtual const std::vector<Group>* Find(std::string_view name) const = 0;
    // The handle of what a reference names (0 when there is none).
    virtual std::uint64_t Resolve(HeaderRef ref, std::string_view name) const = 0;
    virtual std::uint64_t HandSeed() const = 0;
};
std::vector<std::uint8_t> EncodeHeaderVariables(DwgVersion version, const TextEncoder* text,
                                                const HeaderSource& source);

}  // namespace dwgio
