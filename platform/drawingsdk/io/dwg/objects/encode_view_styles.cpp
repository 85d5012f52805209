// Detail and section view styles in DWG bit order, taken from their DXF groups of any version;
// groups a DXF file leaves out (the colours of AC1015 files) take their default.
#include "platform/drawingsdk/io/dwg/objects/encode_state.h"
#include "platform/drawingsdk/io/dwg/objects/kind_codecs.h"
#include "platform/drawingsdk/io/dwg/objects/view_style_fields.h"
#include "platform/drawingsdk/io/dwg/objects/visual_style_fields.h"

namespace dwgio {
namespace {

// Writes detail and section view styles by walking a field table instead of naming fields in code.
// ViewStyle first matches the groups to the table in DXF order, then writes the values in stored
// order through WriteValue, and puts the handles last. Colours without a group take the value
// below.
constexpr std::uint32_t kByLayer = 0xC0000000u;

// The field's group, where the groups have it next; the cursor moves past it.
const CapturedGroup* Take(const CapturedGroup*& at, const CapturedGroup* end, const ViewStyleField& f) {
    // A group that is not next counts as missing and the cursor stays, so one absent field does
    // not upset those after it.
    if (at == end || at->code != f.code) return nullptr;
    return at++;
}

void WriteValue(Encoding& x, const ViewStyleField& f, const CapturedGroup* g, std::uint32_t color) {
    DwgBitWriter& w = x.d();
    // The number may sit in either member of the group: a nonzero integer wins, otherwise the real
    // is cut to an integer, so 0 and 2.5 give 2. BD below prefers the real in the same way.
    const std::int64_t integer =
        g && !g->isText ? (g->integer != 0 || g->real == 0 ? g->integer : static_cast<std::int64_t>(g->real)) : 0;
    switch (f.width) {
        case ViewStyleWidth::BS: w.BS(static_cast<std::int16_t>(integer)); break;
        case ViewStyleWidth::BL: w.BL(static_cast<std::int32_t>(integer)); break;
        case ViewStyleWidth::RC: w.RC(static_cast<std::uint8_t>(integer)); break;
        case ViewStyleWidth::B: w.B(integer != 0); break;
        case ViewStyleWidth::BD:
            w.BD(g && !g->isText ? (g->real != 0 || g->integer == 0 ? g->real : static_cast<double>(g->integer)) : 0);
            break;
        case ViewStyleWidth::T: x.T(g ? GroupView(g, g + 1).Text(f.code) : std::wstring()); break;
        case ViewStyleWidth::CMC: {
            DwgColor c;
            c.hasRgb = true;
            c.rgb = color;
            c.index = static_cast<std::int16_t>(x.atLeast(DwgVersion::R2004) ? 0 : IndexOfColorWord(color));
            x.CMC(c);
            break;
        }
        case ViewStyleWidth::Marker:
        // Nothing is written for these here; ViewStyle writes the handles after all values.
        case ViewStyleWidth::H: break;
    }
}

void ViewStyle(Encoding& x, const ViewStyleKind& kind) {
    const GroupView document = x.g.Subclass("AcDbModelDocViewStyle");
    const GroupView own = x.g.Subclass(kind.subclass);
    x.ObjectHeader();
    DwgBitWriter& w = x.d();
    w.BS(static_cast<std::int16_t>(document.Int(70)));
    x.T(document.Text(3));
    w.B(document.Int(290) != 0);
    if (x.atLeast(DwgVersion::R2018)) {
        // Without group 300 the name of group 3 is used again.
        x.T(document.Text(300, document.Text(3)));
        w.BL(static_cast<std::int32_t>(document.Int(90)));
    }
    // Each field's group in DXF order, with a true colour's value where one follows.
    std::size_t references = 0;
    const auto stored = StoredViewStyleFields(kind, &references);
    // Both lists run parallel to kind.fields, so a field's position finds its group and its
    // colour.
    std::vector<const CapturedGroup*> groups(kind.fields.size(), nullptr);
    std::vector<std::uint32_t> colors(kind.fields.size(), kByLayer);
    const CapturedGroup* at = own.begin();
    for (std::size_t i = 0; i < kind.fields.size(); ++i) {
        const ViewStyleField& f = kind.fields[i];
        groups[i] = Take(at, own.end(), f);
        if (f.width != ViewStyleWidth::CMC || !groups[i]) continue;
        colors[i] = ColorWordOfIndex(static_cast<int>(groups[i]->integer));
        // The 420 belongs to the colour just taken and must be passed over, or the next field
        // would not match. Its low 24 bits go under the 0xC2 byte.
        if (at != own.end() && at->code == 420)
            colors[i] = 0xC2000000u | (static_cast<std::uint32_t>((at++)->integer) & 0xFFFFFF);
    }
    for (const ViewStyleField* f : stored) {
        // The stored list points into kind.fields, so the pointer difference is the index.
        const std::size_t i = static_cast<std::size_t>(f - kind.fields.data());
        WriteValue(x, *f, groups[i], colors[i]);
    }
    if (&kind == &kSectionViewStyle) {
        std::vector<double> angles;
        // Starts where the field walk stopped, so a 40 taken as a field is not counted as an
        // angle.
        for (const CapturedGroup* g = at; g != own.end(); ++g) {
            if (g->code == 40) angles.push_back(g->real);
        }
        w.BL(static_cast<std::int32_t>(angles.size()));
        for (double a : angles) w.BD(a);
    }
    // A reference without a group stays 0 but keeps its place; f.stored is the slot.
    std::vector<std::uint64_t> handles(references, 0);
    for (std::size_t i = 0; i < kind.fields.size(); ++i) {
        const ViewStyleField& f = kind.fields[i];
        if (f.width == ViewStyleWidth::H && groups[i])
            handles[static_cast<std::size_t>(f.stored)] = ParseHandle(groups[i]->text);
    }
    for (std::uint64_t h : handles) x.H(5, h);
}

}  // namespace

std::uint16_t EncodeViewStyle(Encoding& x, std::uint16_t type) {
    if (type == 0) return 0;
    const std::wstring name = x.object.dxfName().c_str();
    for (const ViewStyleKind* kind : kViewStyleKinds) {
        if (name != kind->dxfName) continue;
        ViewStyle(x, *kind);
        return type;
    }
    // A class name not in the table returns 0 with nothing written.
    return 0;
}

}  // namespace dwgio
