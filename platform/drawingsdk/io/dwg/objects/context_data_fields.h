#pragma once
// Object context data: one object per annotation scale of an annotative entity, holding the
// entity's placement at that scale. All kinds share the context data base (version, default
// flag) and the scale it belongs to; each kind adds its own fields. The kinds are described
// once here, in DWG bit order with the DXF group each field becomes, for the decoder and the
// encoder alike.

#include <cstdint>
#include <span>
#include <string_view>

namespace dwgio {

enum class ContextBits : std::uint8_t {
    BS,
    BL,
    B,
    BD,
    RC,
    Point3,  // three BD: groups code, code + 10, code + 20
    Point2,  // two RD: groups code, code + 10
    Count,   // a BL count (the group's value); the next field repeats that often
    Hard,    // a hard pointer in the handle stream
    Block,   // a hard pointer to a block record, named in DXF
    NoMore,  // a B flag; set, it announces fields not described here
    // Multiline text columns: after a non-zero column type (the BL before), their count (72),
    // width (44), gutter (45), auto height (73) and reversed flow (74) flags; dynamic columns
    // without auto height give each column's height (46).
    Columns,
    Marker,  // no bits: a further subclass marker in DXF
};

struct ContextField {
    ContextBits bits;
    int code;
    const char* marker = nullptr;
};

struct ContextKind {
    std::wstring_view dxfName;
    const char* marker;  // the kind's own subclass marker, or none
    std::span<const ContextField> fields;
};

// The kinds this reader and writer know, and one by its DXF name (null for others).
std::span<const ContextKind> ContextKinds();
const ContextKind* FindContextKind(std::wstring_view dxfName);

inline constexpr const char* kContextDataMarker = "AcDbObjectContextData";
inline constexpr const char* kAnnotScaleMarker = "AcDbAnnotScaleObjectContextData";

}  // namespace dwgio
