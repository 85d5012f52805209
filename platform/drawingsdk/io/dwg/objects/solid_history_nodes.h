#pragma once
// Solid history nodes: every node starts with its evaluation expression and its place in the
// solid's history (the node header), then adds fields of its own. The header is read and written
// by one pair of functions for all kinds; the kinds whose own fields are a plain run are
// described once here, in DWG bit order with the DXF group each field becomes, for the decoder
// and the encoder alike.

#include <cstdint>
#include <span>
#include <string_view>

#include "platform/drawingsdk/io/dwg/container/bit_reader.h"

namespace dwgio {

class Decoding;
class Encoding;
class DxfGroupWriter;

enum class ShBits : std::uint8_t {
    BL,
    BD,
    RC,
    Count,  // a BL count (the group's value); the next field repeats that often
};

struct ShField {
    ShBits bits;
    int code;
};

struct ShNodeKind {
    std::wstring_view dxfName;
    std::span<const char* const> markers;  // the subclasses after the node header; the fields follow the last
    std::span<const ShField> fields;
};

// The kinds of plain fields, and one by its DXF name (null for others).
std::span<const ShNodeKind> ShNodeKinds();
const ShNodeKind* FindShNodeKind(std::wstring_view dxfName);

struct ShNodeHeader {
    std::int32_t nodeId = 0, exprMajor = 0, exprMinor = 0, nodeMajor = 0, nodeMinor = 0, stepId = 0;
    double transform[16] = {};
    DwgColor color;
};

// False for an expression with a parent or a value, which no DXF group of the corpus shows.
bool ReadShNodeHeader(Decoding& x, ShNodeHeader& h);
// The expression and history node subclasses; the material is read from the handles last.
void WriteShNodeHeaderGroups(DxfGroupWriter& w, const ShNodeHeader& h, std::uint64_t material);
// The header's bits from the groups of the two subclasses, and the material at the handles' end.
void EncodeShNodeHeader(Encoding& x);
void EncodeShNodeMaterial(Encoding& x);

}  // namespace dwgio
