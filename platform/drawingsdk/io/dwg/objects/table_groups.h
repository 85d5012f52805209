#pragma once
// What the table decoder and encoder agree on: cell kinds, value types and the bits that say
// which of a cell's properties differ from its table style, with their DXF group codes.

#include <cstdint>

namespace dwgio {

enum : int { kCellText = 1, kCellBlock = 2 };

enum : std::int32_t {
    kValueUnknown = 0,
    kValueLong = 1,
    kValueDouble = 2,
    kValueString = 4,
    kValueDate = 8,
    kValuePoint = 16,
    kValuePoint3d = 32,
    kValueHandle = 64,
    kValueGeneral = 512,
};
// Table colours of no colour at all: their method byte, and their index in DXF.
constexpr std::uint32_t kColorMethodNone = 0xC8;
constexpr int kColorIndexNone = 257;

// The flags of a cell value without data.
constexpr std::int32_t kValueEmpty = 7;

// A value whose unit type says it has no value string.
constexpr std::int32_t kUnitNoValueString = 12;

// AC1032 files store numbers, texts and empty general values without the flags of the AC1021
// form (DXF files give those, which follow from the value's type) and without the text a text
// value shows, which is that text itself; an empty general value holds an empty text as its
// datum. A cell holding nothing may keep an empty text value flagged kAc1032EmptyCellText, which
// DXF files leave out. Values of other types, of which no sample holds one, keep the AC1021 form.
struct Ac1032Value {
    std::int32_t type, flags;
};
inline constexpr Ac1032Value kAc1032Values[] = {{kValueDouble, 2}, {kValueString, 6}, {kValueGeneral, 5}};
constexpr std::int32_t kAc1032EmptyCellText = 2;

// Reading: the AC1032 form of a value of this type stored with these flags; nullptr for the AC1021
// form.
inline const Ac1032Value* Ac1032ValueOf(std::int32_t type, std::int32_t stored) {
    for (const Ac1032Value& v : kAc1032Values) {
        if (v.type == type) return stored == 0 || (stored == kAc1032EmptyCellText && type == kValueString) ? &v : nullptr;
    }
    return nullptr;
}

// Writing: the AC1032 form of a value of this type with these flags in DXF (numbers and texts
// whatever their flags, general values without a datum); nullptr where it keeps the AC1021 form.
inline const Ac1032Value* Ac1032FormOf(std::int32_t type, std::int32_t flags) {
    for (const Ac1032Value& v : kAc1032Values) {
        if (v.type == type) return type != kValueGeneral || (flags & 1) ? &v : nullptr;
    }
    return nullptr;
}

enum : std::int32_t {
    kCellAlignment = 0x01,
    kCellNoFill = 0x02,
    kCellFillColor = 0x04,
    kCellContentColor = 0x08,
    kCellTextStyle = 0x10,
    kCellTextHeight = 0x20,
};

// The table's value flag of rows flowing downwards. AC1024 and later files leave it out of the
// flags they store; their DXF twins carry it.
constexpr std::int32_t kTableFlowsDown = 0x10;

// The override flag of a cell whose content sets its own value type or format, and those two
// override bits of an AC1024+ content format.
constexpr std::int32_t kCellOwnValueType = 0x40000;
constexpr std::int32_t kContentValueOverrides = 0x3;
// The override bit of a content format's alignment, and its flag (with its override bit) of a
// block that scales to fit its cell.
constexpr std::int32_t kContentAlignmentOverride = 0x10;
constexpr std::int32_t kContentAutoScale = 0x100;

// Top, right, bottom and left edges: colour, lineweight and visibility.
struct CellEdge {
    std::int32_t colorBit, lineweightBit, visibilityBit;
    int colorCode, lineweightCode, visibilityCode;
};
constexpr CellEdge kCellEdges[] = {
    {0x00040, 0x00400, 0x04000, 69, 279, 289},
    {0x00080, 0x00800, 0x08000, 65, 275, 285},
    {0x00100, 0x01000, 0x10000, 66, 276, 286},
    {0x00200, 0x02000, 0x20000, 68, 278, 288},
};

}  // namespace dwgio
