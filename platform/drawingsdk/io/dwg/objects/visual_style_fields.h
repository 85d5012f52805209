#pragma once
// A visual style's fields as DWG stores them. Files before AC1024 hold 28 properties in a fixed
// bit order with widths of their own; AC1024 holds the same 28 as a list of values each followed
// by its flags, AC1027 and later 58 of them. DXF writes each version's form: named codes before
// AC1024 and in AC1024, generic codes after a count from AC1027 on. The decoder reads the bits into
// this form and writes it as groups; the encoder parses groups of any version's form back.

#include <array>
#include <cstdint>
#include <string>

#include "platform/drawingsdk/io/dwg/container/dwg_version.h"

namespace dwgio {

class DxfGroupWriter;
class GroupView;

enum class VsKind : std::uint8_t { Int, Real, Color, Bool, Text };

struct VsPropertyType {
    VsKind kind;
    std::int16_t code;  // the property's own DXF code (before AC1027); 0 for later properties
};

inline constexpr int kVisualStylePropertiesBefore2013 = 28;
inline constexpr int kVisualStyleProperties = 58;

inline constexpr std::array<VsPropertyType, kVisualStyleProperties> kVisualStylePropertyTypes = {{
    // face: lighting model and quality, colour mode, modifiers, opacity, specular, mono colour
    {VsKind::Int, 71},
    {VsKind::Int, 72},
    {VsKind::Int, 73},
    {VsKind::Int, 90},
    {VsKind::Real, 40},
    {VsKind::Real, 41},
    {VsKind::Color, 63},
    // edges: model, style, intersection and obscured colours and linetypes, crease angle,
    // modifiers, colour, opacity, width, overhang, jitter, silhouette colour and width, halo
    // gap, isolines, hide precision
    {VsKind::Int, 74},
    {VsKind::Int, 91},
    {VsKind::Color, 64},
    {VsKind::Color, 65},
    {VsKind::Int, 75},
    {VsKind::Int, 175},
    {VsKind::Real, 42},
    {VsKind::Int, 92},
    {VsKind::Color, 66},
    {VsKind::Real, 43},
    {VsKind::Int, 76},
    {VsKind::Int, 77},
    {VsKind::Int, 78},
    {VsKind::Color, 67},
    {VsKind::Int, 79},
    {VsKind::Int, 170},
    {VsKind::Int, 171},
    {VsKind::Bool, 290},
    // display settings, brightness, shadow type
    {VsKind::Int, 93},
    {VsKind::Real, 44},
    {VsKind::Int, 173},
    // AC1027 on
    {VsKind::Bool, 0},
    {VsKind::Bool, 0},
    {VsKind::Bool, 0},
    {VsKind::Bool, 0},
    {VsKind::Bool, 0},
    {VsKind::Bool, 0},
    {VsKind::Bool, 0},
    {VsKind::Bool, 0},
    {VsKind::Bool, 0},
    {VsKind::Int, 0},
    {VsKind::Real, 0},
    {VsKind::Real, 0},
    {VsKind::Int, 0},
    {VsKind::Color, 0},
    {VsKind::Int, 0},
    {VsKind::Int, 0},
    {VsKind::Color, 0},
    {VsKind::Bool, 0},
    {VsKind::Int, 0},
    {VsKind::Int, 0},
    {VsKind::Int, 0},
    {VsKind::Bool, 0},
    {VsKind::Int, 0},
    {VsKind::Color, 0},
    {VsKind::Real, 0},
    {VsKind::Int, 0},
    {VsKind::Text, 0},
    {VsKind::Bool, 0},
    {VsKind::Real, 0},
    {VsKind::Real, 0},
}};

// Properties with a meaning of their own in the earlier bit order.
inline constexpr int kVsFaceModifiers = 3, kVsFaceOpacity = 4, kVsFaceSpecular = 5;

// The bit order of files before AC1024: property index, or one of the fields only they have.
enum class VsWidth : std::uint8_t { BS, BL, RC, BD, CMC, B };
inline constexpr int kVsApplyFlag = -1, kVsReserved2007 = -2, kVsInternal = -3;
struct VsLegacyField {
    int property;
    VsWidth width;
};
inline constexpr VsLegacyField kVisualStyleLegacyOrder[] = {
    {0, VsWidth::BS},          {1, VsWidth::BS},  {2, VsWidth::BL},  {4, VsWidth::BD},  {5, VsWidth::BD},
    {6, VsWidth::CMC},         {3, VsWidth::BL},  {7, VsWidth::BS},  {8, VsWidth::BL},  {9, VsWidth::CMC},
    {10, VsWidth::CMC},        {11, VsWidth::BS}, {13, VsWidth::BD}, {14, VsWidth::BL}, {15, VsWidth::CMC},
    {16, VsWidth::BD},         {17, VsWidth::BS}, {18, VsWidth::BS}, {19, VsWidth::BS}, {20, VsWidth::CMC},
    {21, VsWidth::BS},         {22, VsWidth::RC}, {23, VsWidth::BL}, {24, VsWidth::B},  {kVsApplyFlag, VsWidth::BL},
    {12, VsWidth::BS},         {25, VsWidth::BL}, {26, VsWidth::BL}, {27, VsWidth::BS}, {kVsReserved2007, VsWidth::BS},
    {kVsInternal, VsWidth::B},
};

struct VsProperty {
    std::int32_t integer = 0;  // integers, booleans
    double real = 0;
    std::uint32_t color = 0xC0000000u;  // the whole colour word: method byte and value
    std::wstring text;
    std::int16_t flags = 1;
};

struct VisualStyle {
    std::wstring description;
    std::int32_t type = 0;
    std::int16_t lightingModel = 2;  // AC1024 on
    bool internalOnly = false;
    std::int32_t applyFlag = 0;  // before AC1024
    // Before AC1024 a negative opacity or specular level keeps its modifier off; the levels read
    // from such a file keep their sign as stored, others take it from the modifiers.
    bool signedLevels = false;
    std::array<VsProperty, kVisualStyleProperties> properties = DefaultVisualStyleProperties();

    static std::array<VsProperty, kVisualStyleProperties> DefaultVisualStyleProperties();
};

// How many properties the version stores.
int VisualStylePropertyCount(DwgVersion version);
// The face opacity or specular level as the version stores it.
double VisualStyleLevel(const VisualStyle& style, int property, DwgVersion version);

// The style as the version's DXF holds it, after the subclass marker.
void WriteVisualStyleGroups(const VisualStyle& style, DwgVersion version, DxfGroupWriter& w);
// From the groups of any version's form (the subclass's groups).
VisualStyle ParseVisualStyleGroups(const GroupView& groups);

// A table colour's whole word from its index (files before AC1018 store only that), and back.
std::uint32_t ColorWordOfIndex(int index);
int IndexOfColorWord(std::uint32_t word);

}  // namespace dwgio
