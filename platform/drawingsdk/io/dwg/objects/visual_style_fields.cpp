/*
 * Turns a visual style into the DXF groups of a given version and reads such groups back, with one
 * table giving each property its kind and code. The index into that table identifies a property in
 * both directions. WriteVisualStyleGroups picks one of three forms by version, while
 * ParseVisualStyleGroups is told no version and works out the form from the groups it meets. The
 * colour helpers map a whole colour word to a table index and back.
 */
#include "platform/drawingsdk/io/dwg/objects/visual_style_fields.h"

#include <cmath>

#include "platform/drawingsdk/io/common/dxf_group_writer.h"
#include "platform/drawingsdk/io/dwg/objects/encode_state.h"
#include "platform/drawingsdk/io/dwg/objects/object_groups.h"

namespace dwgio {
namespace {

constexpr std::uint32_t kTrueColor = 0xC2000000u, kIndexed = 0xC3000000u, kNoColor = 0xC8000000u;
// Before AC1024 a style's colour codes carry their true colour at 421 to 425.
constexpr int kLegacyTrueColorOffset = 421 - 63;

// The index goes out for every colour, the second group only for a true colour. So 0xC20000FF
// gives the index ColorOfWord finds and then 255 at trueColorCode, while 0xC3000007 gives just 7.
void WriteColor(DxfGroupWriter& w, int code, int trueColorCode, std::uint32_t word) {
    w.integer(code, IndexOfColorWord(word));
    if ((word >> 24) == (kTrueColor >> 24)) w.integer(trueColorCode, static_cast<std::int32_t>(word & 0xFFFFFF));
}

void WriteValue(DxfGroupWriter& w, VsKind kind, int code, const VsProperty& p, int trueColorCode) {
    switch (kind) {
        case VsKind::Int: w.integer(code, p.integer); break;
        case VsKind::Bool: w.integer(code, p.integer != 0 ? 1 : 0); break;
        case VsKind::Real: w.real(code, p.real); break;
        case VsKind::Color: WriteColor(w, code, trueColorCode, p.color); break;
        case VsKind::Text: w.text(code, p.text); break;
    }
}

int GenericCode(VsKind kind) {
    switch (kind) {
        case VsKind::Int: return 90;
        case VsKind::Real: return 40;
        case VsKind::Color: return 62;
        case VsKind::Bool: return 290;
        case VsKind::Text: return 1;
    }
    return 90;
}

// Besides the 28 properties this form has groups that belong to none of them: 62 before 63, 174
// after 290, and 291 and 45 at the end. The two levels go through VisualStyleLevel because their
// sign carries a modifier here.
void WriteLegacy(const VisualStyle& s, DxfGroupWriter& w) {
    for (int i = 0; i < kVisualStylePropertiesBefore2013; ++i) {
        const VsPropertyType& type = kVisualStylePropertyTypes[i];
        if (i == kVsFaceOpacity || i == kVsFaceSpecular) {
            w.real(type.code, VisualStyleLevel(s, i, DwgVersion::R2007));
            continue;
        }
        if (type.code == 63) w.integer(62, 5);
        WriteValue(w, type.kind, type.code, s.properties[i], type.code + kLegacyTrueColorOffset);
        if (type.code == 290) w.integer(174, s.applyFlag);
    }
    w.integer(291, s.internalOnly ? 1 : 0);
    w.real(45, 0.0);
}

// A captured group has both an integer and a real, and the one that is not zero wins: an integer
// property given 0 and 1.6 becomes 2. Text where a number belongs counts as 0.
void SetValue(VsProperty& p, VsKind kind, const CapturedGroup& g) {
    switch (kind) {
        case VsKind::Int:
        case VsKind::Bool:
            p.integer = static_cast<std::int32_t>(
                g.isText ? 0 : (g.integer != 0 || g.real == 0 ? g.integer : std::lround(g.real)));
            break;
        case VsKind::Real:
            p.real = g.isText ? 0 : (g.real != 0 || g.integer == 0 ? g.real : static_cast<double>(g.integer));
            break;
        case VsKind::Color: p.color = ColorWordOfIndex(static_cast<int>(g.integer)); break;
        case VsKind::Text: p.text = GroupView(&g, &g + 1).Text(g.code); break;
    }
}

// Stops at the first 28 properties because the later ones all have code 0 and cannot be told apart
// by code. The result is -1 for a code no property owns.
int PropertyOfCode(int code) {
    for (int i = 0; i < kVisualStylePropertiesBefore2013; ++i) {
        if (kVisualStylePropertyTypes[i].code == code) return i;
    }
    return -1;
}

}  // namespace

std::array<VsProperty, kVisualStyleProperties> VisualStyle::DefaultVisualStyleProperties() {
    std::array<VsProperty, kVisualStyleProperties> p;
    // Values the CAD program gives the later properties of its own styles.
    for (int i : {29, 30}) p[i].integer = 1;
    for (int i : {37, 42, 46, 47, 48, 50}) p[i].integer = 50;
    p[39].real = 1.0;
    p[41].color = kTrueColor;
    p[43].integer = 3;
    p[44].color = kTrueColor | 0xFF;
    p[51].flags = 0;
    p[52].real = 1.0;
    p[52].flags = 0;
    p[53].integer = 2;
    p[54].text = L"strokes_ogs.tif";
    p[56].real = p[57].real = 1.0;
    return p;
}

// With a level of 0.6 and modifiers of 2, opacity (bit 1) comes out as -0.6 and specular (bit 2)
// as 0.6. From AC1024 on the sign is dropped.
double VisualStyleLevel(const VisualStyle& s, int property, DwgVersion version) {
    const double level = s.properties[property].real;
    if (version >= DwgVersion::R2010) return std::fabs(level);
    if (s.signedLevels) return level;
    const int modifier = property == kVsFaceOpacity ? 1 : 2;
    return (s.properties[kVsFaceModifiers].integer & modifier) ? std::fabs(level) : -std::fabs(level);
}

int VisualStylePropertyCount(DwgVersion version) {
    return version >= DwgVersion::R2013 ? kVisualStyleProperties : kVisualStylePropertiesBefore2013;
}

std::uint32_t ColorWordOfIndex(int index) {
    switch (index) {
        case 0: return 0xC1000000u;
        case 256: return 0xC0000000u;
        case 257: return kNoColor;
        default: return kIndexed | (static_cast<std::uint32_t>(index) & 0xFF);
    }
}

// Undoes ColorWordOfIndex for 0 to 257. Index 256 comes back through the default case, which also
// takes words with any other method byte.
int IndexOfColorWord(std::uint32_t word) {
    switch (word >> 24) {
        case 0xC1: return 0;
        case 0xC2: return ColorOfWord(word).index;
        case 0xC3: return static_cast<int>(word & 0xFF);
        case 0xC8: return 257;
        default: return 256;
    }
}

void WriteVisualStyleGroups(const VisualStyle& s, DwgVersion version, DxfGroupWriter& w) {
    w.text(2, s.description);
    w.integer(70, s.type);
    if (version < DwgVersion::R2010) {
        WriteLegacy(s, w);
        return;
    }
    w.integer(177, s.lightingModel);
    w.integer(291, s.internalOnly ? 1 : 0);
    const int count = VisualStylePropertyCount(version);
    const bool generic = version >= DwgVersion::R2013;
    // This second 70 is what tells the parser that generic codes follow, to be matched by
    // position.
    if (generic) w.integer(70, count);
    for (int i = 0; i < count; ++i) {
        const VsPropertyType& type = kVisualStylePropertyTypes[i];
        const int code = generic ? GenericCode(type.kind) : type.code;
        WriteValue(w, type.kind, code, s.properties[i], generic ? 420 : code + kLegacyTrueColorOffset);
        // Flags must come right after their value, since the parser gives a 176 to the property it
        // set last.
        w.integer(176, s.properties[i].flags);
    }
}

VisualStyle ParseVisualStyleGroups(const GroupView& v) {
    VisualStyle s;
    const CapturedGroup* g = v.begin();
    // Steps forward only on a match, so a leading group that is absent leaves its default and the
    // next one is tried at the same place.
    auto take = [&](int code) -> const CapturedGroup* { return g != v.end() && g->code == code ? g++ : nullptr; };
    if (const CapturedGroup* d = take(2)) s.description = GroupView(d, d + 1).Text(2);
    if (const CapturedGroup* t = take(70)) s.type = static_cast<std::int32_t>(t->integer);
    if (const CapturedGroup* m = take(177)) s.lightingModel = static_cast<std::int16_t>(m->integer);
    if (const CapturedGroup* i = take(291)) s.internalOnly = i->integer != 0;
    // From AC1027 on the properties follow their count in order; before, each has its own code.
    const bool generic = take(70) != nullptr;
    int next = 0, last = -1;
    for (; g != v.end() && g->code < 1000; ++g) {
        if (g->code == 176) {
            if (last >= 0) s.properties[last].flags = static_cast<std::int16_t>(g->integer);
            continue;
        }
        // Handled before the positional branch: a true colour belongs to the colour just read, and
        // counting it as a value would shift all later properties by one.
        if (g->code >= 420 && g->code <= 425) {
            if (last >= 0 && kVisualStylePropertyTypes[last].kind == VsKind::Color) {
                s.properties[last].color = kTrueColor | (static_cast<std::uint32_t>(g->integer) & 0xFFFFFF);
            }
            continue;
        }
        int property = -1;
        if (generic) {
            property = next < kVisualStyleProperties ? next++ : -1;
        } else if (g->code == 174) {
            s.applyFlag = static_cast<std::int32_t>(g->integer);
        } else if (g->code == 291) {
            s.internalOnly = g->integer != 0;
        } else {
            property = PropertyOfCode(g->code);
        }
        if (property < 0) continue;
        SetValue(s.properties[property], kVisualStylePropertyTypes[property].kind, *g);
        last = property;
    }
    // A form with neither a count nor a 177 is the one from before AC1024, the only one whose
    // levels carry meaning in their sign.
    s.signedLevels = !generic && !v.Has(177);
    return s;
}

}  // namespace dwgio
