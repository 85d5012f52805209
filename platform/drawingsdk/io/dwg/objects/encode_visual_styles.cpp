// Visual styles in DWG bit order, taken from their DXF groups of whichever version they were read
// from; each version gets the properties it holds, in its layout.
#include <cmath>

#include "platform/drawingsdk/io/dwg/objects/encode_state.h"
#include "platform/drawingsdk/io/dwg/objects/kind_codecs.h"
#include "platform/drawingsdk/io/dwg/objects/visual_style_fields.h"

namespace dwgio {
namespace {

// Encodes a visual style by parsing its DXF groups into one version-neutral structure and then
// writing that in one of two layouts. From R2010 on, the properties go out in index order, each
// followed by its flags; earlier versions follow a table that gives the order and the bit width of
// each field and has no flags. Both layouts send colors through the same helper and adjust face
// opacity and specular to the target version.
void WriteColor(Encoding& x, std::uint32_t word) {
    DwgColor c;
    c.hasRgb = true;
    c.rgb = word;
    // Files from AC1018 on keep the whole word; the index beside it stays 0, as the CAD program writes it.
    c.index = static_cast<std::int16_t>(x.atLeast(DwgVersion::R2004) ? 0 : IndexOfColorWord(word));
    x.CMC(c);
}

void WriteLegacy(Encoding& x, const VisualStyle& s) {
    DwgBitWriter& w = x.d();
    for (const VsLegacyField& f : kVisualStyleLegacyOrder) {
        // Table entries can be markers instead of property indices. This one and the two below
        // must be caught before the entry is used to index the properties.
        if (f.property == kVsReserved2007) {
            if (x.atLeast(DwgVersion::R2007)) w.BS(0);
            continue;
        }
        std::int32_t integer = 0;
        double real = 0;
        if (f.property == kVsApplyFlag) {
            integer = s.applyFlag;
        } else if (f.property == kVsInternal) {
            integer = s.internalOnly ? 1 : 0;
        } else {
            const VsProperty& p = s.properties[f.property];
            // A property held as a real may have an integer width in this layout, so it is
            // rounded, not truncated: 49.6 is written as 50.
            integer = kVisualStylePropertyTypes[f.property].kind == VsKind::Real
                          ? static_cast<std::int32_t>(std::lround(p.real))
                          : p.integer;
            real = f.property == kVsFaceOpacity || f.property == kVsFaceSpecular
                       ? VisualStyleLevel(s, f.property, x.version())
                       : p.real;
        }
        // The width in the table, not the kind of the property, picks which prepared value is
        // written. Colors use neither and are fetched directly.
        switch (f.width) {
            case VsWidth::BS: w.BS(static_cast<std::int16_t>(integer)); break;
            case VsWidth::BL: w.BL(integer); break;
            case VsWidth::RC: w.RC(static_cast<std::uint8_t>(integer)); break;
            case VsWidth::B: w.B(integer != 0); break;
            case VsWidth::BD: w.BD(real); break;
            case VsWidth::CMC: WriteColor(x, s.properties[f.property].color); break;
        }
    }
}

void WriteProperties(Encoding& x, const VisualStyle& s) {
    DwgBitWriter& w = x.d();
    w.BS(s.lightingModel);
    w.B(s.internalOnly);
    // The number of properties depends on the target version, and a reader expects exactly that
    // many.
    const int count = VisualStylePropertyCount(x.version());
    for (int i = 0; i < count; ++i) {
        const VsProperty& p = s.properties[i];
        switch (kVisualStylePropertyTypes[i].kind) {
            case VsKind::Int: w.BL(p.integer); break;
            case VsKind::Real:
                w.BD(i == kVsFaceOpacity || i == kVsFaceSpecular ? VisualStyleLevel(s, i, x.version()) : p.real);
                break;
            case VsKind::Color: WriteColor(x, p.color); break;
            case VsKind::Bool: w.B(p.integer != 0); break;
            case VsKind::Text: x.T(p.text); break;
        }
        // The flags follow every value, whatever its kind, so a new kind of property must still
        // reach this line.
        w.BS(p.flags);
    }
}

void VisualStyleObject(Encoding& x) {
    const VisualStyle s = ParseVisualStyleGroups(x.g.Subclass("AcDbVisualStyle"));
    x.ObjectHeader();
    x.T(s.description);
    x.d().BL(s.type);
    // The header, description and type are common to both layouts; only what follows them differs.
    if (x.atLeast(DwgVersion::R2010))
        WriteProperties(x, s);
    else
        WriteLegacy(x, s);
}

}  // namespace

std::uint16_t EncodeVisualStyle(Encoding& x, std::uint16_t type) {
    // Leaves before anything is written, so a type of 0 adds nothing to the streams.
    if (type == 0) return 0;
    VisualStyleObject(x);
    return type;
}

}  // namespace dwgio
