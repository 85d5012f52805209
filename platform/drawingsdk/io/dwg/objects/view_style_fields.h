#pragma once
// Detail and section view styles as DWG stores them. DXF lists their fields in groups, each
// after a marker (71 and the group's number); DWG stores the same fields in an order of its own,
// with the references in the handle stream. One table per kind gives the fields in DXF order
// with each one's place in the bits; the decoder and the encoder both walk it.

#include <algorithm>
#include <cstdint>
#include <vector>
#include <span>
#include <string_view>

namespace dwgio {

enum class ViewStyleWidth : std::uint8_t { Marker, BS, BL, BD, RC, B, T, CMC, H };

struct ViewStyleField {
    std::int16_t code;
    ViewStyleWidth width;
    std::int16_t stored;  // place in the data stream (or, for references, in the handle stream); markers: their value
};

struct ViewStyleKind {
    std::wstring_view dxfName;
    std::string_view subclass;
    std::span<const ViewStyleField> fields;
};

namespace view_style_layout {
using W = ViewStyleWidth;

inline constexpr ViewStyleField kDetailViewStyleFields[] = {
    {70, W::BS, 0},
    {71, W::Marker, 0},
    {90, W::BL, 1},
    // identifier: text style, colour, height; arrow symbol, colour, size; exclude characters,
    // offset, placement
    {71, W::Marker, 1},
    {340, W::H, 0},
    {62, W::CMC, 2},
    {40, W::BD, 3},
    {340, W::H, 1},
    {62, W::CMC, 7},
    {40, W::BD, 8},
    {300, W::T, 4},
    {40, W::BD, 5},
    {280, W::RC, 6},
    // boundary: linetype, lineweight, colour
    {71, W::Marker, 2},
    {340, W::H, 2},
    {90, W::BL, 9},
    {62, W::CMC, 10},
    // view label: text style, colour, height, attachment, offset, alignment, pattern
    {71, W::Marker, 3},
    {340, W::H, 3},
    {62, W::CMC, 11},
    {40, W::BD, 12},
    {90, W::BL, 13},
    {40, W::BD, 14},
    {90, W::BL, 15},
    {300, W::T, 16},
    // connection line and border: linetype, lineweight, colour each; whether arrows are shown
    {71, W::Marker, 4},
    {340, W::H, 4},
    {90, W::BL, 17},
    {62, W::CMC, 18},
    {340, W::H, 5},
    {90, W::BL, 19},
    {62, W::CMC, 20},
    {280, W::RC, 21},
};

inline constexpr ViewStyleField kSectionViewStyleFields[] = {
    {70, W::BS, 0},
    {71, W::Marker, 0},
    {90, W::BL, 1},
    // identifier: text style, colour, height; arrow start and end symbols, colour, size;
    // exclude characters, arrow extension, identifier position and offset, arrow position
    {71, W::Marker, 1},
    {340, W::H, 0},
    {62, W::CMC, 2},
    {40, W::BD, 3},
    {340, W::H, 1},
    {340, W::H, 2},
    {62, W::CMC, 4},
    {40, W::BD, 5},
    {300, W::T, 6},
    {40, W::BD, 7},
    {90, W::BL, 27},
    {40, W::BD, 28},
    {90, W::BL, 29},
    // cutting plane: linetype, lineweight, colour; bend linetype, lineweight, colour; bend
    // length, end overshoot, end length
    {71, W::Marker, 2},
    {340, W::H, 3},
    {90, W::BL, 8},
    {62, W::CMC, 9},
    {340, W::H, 4},
    {90, W::BL, 10},
    {62, W::CMC, 11},
    {40, W::BD, 12},
    {40, W::BD, 30},
    {40, W::BD, 13},
    // view label: text style, colour, height, attachment, offset, alignment, pattern
    {71, W::Marker, 3},
    {340, W::H, 5},
    {62, W::CMC, 14},
    {40, W::BD, 15},
    {90, W::BL, 16},
    {40, W::BD, 17},
    {90, W::BL, 18},
    {300, W::T, 19},
    // hatch: colour, background colour, pattern, scale, transparency, two flags; its angles follow
    {71, W::Marker, 4},
    {62, W::CMC, 20},
    {62, W::CMC, 21},
    {300, W::T, 22},
    {40, W::BD, 23},
    {90, W::BL, 24},
    {290, W::B, 25},
    {290, W::B, 26},
};
}  // namespace view_style_layout

// The section view style's hatch angles (a count and the angles) come last in both forms.
inline constexpr ViewStyleKind kDetailViewStyle = {L"ACDBDETAILVIEWSTYLE", "AcDbDetailViewStyle",
                                                   view_style_layout::kDetailViewStyleFields};
inline constexpr ViewStyleKind kSectionViewStyle = {L"ACDBSECTIONVIEWSTYLE", "AcDbSectionViewStyle",
                                                    view_style_layout::kSectionViewStyleFields};
inline constexpr const ViewStyleKind* kViewStyleKinds[] = {&kDetailViewStyle, &kSectionViewStyle};

// The fields of the data stream, in their stored order, and the number of references.
inline std::vector<const ViewStyleField*> StoredViewStyleFields(const ViewStyleKind& kind, std::size_t* references) {
    std::vector<const ViewStyleField*> data;
    *references = 0;
    for (const ViewStyleField& f : kind.fields) {
        if (f.width == ViewStyleWidth::H)
            ++*references;
        else if (f.width != ViewStyleWidth::Marker)
            data.push_back(&f);
    }
    std::sort(data.begin(), data.end(),
              [](const ViewStyleField* a, const ViewStyleField* b) { return a->stored < b->stored; });
    return data;
}

}  // namespace dwgio
