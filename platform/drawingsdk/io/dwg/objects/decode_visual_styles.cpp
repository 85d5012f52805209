// Visual styles in DWG bit order, written as the DXF groups of the file's version.
#include "platform/drawingsdk/io/dwg/objects/decode_state.h"
#include "platform/drawingsdk/io/dwg/objects/kind_codecs.h"
#include "platform/drawingsdk/io/dwg/objects/visual_style_fields.h"

namespace dwgio {
namespace {

// Consumes one stored colour and gives it as a colour word in every version; before R2004 the word
// is made from the index.
std::uint32_t ColorWord(Decoding& x) {
    const DwgColor c = x.CMC();
    return x.atLeast(DwgVersion::R2004) ? c.rgb : ColorWordOfIndex(c.index);
}

// The layout before R2010: values without flags, in the order of kVisualStyleLegacyOrder. The
// table gives both the stored width and the property each value belongs to.
void ReadLegacy(Decoding& x, VisualStyle& s) {
    DwgBitReader& r = x.d();
    for (const VsLegacyField& f : kVisualStyleLegacyOrder) {
        if (f.property == kVsReserved2007) {
            // This value exists from R2007 on and is dropped after reading. For older files
            // nothing may be read here, or the fields after it would shift.
            if (x.atLeast(DwgVersion::R2007)) r.BS();
            continue;
        }
        std::int32_t integer = 0;
        double real = 0;
        switch (f.width) {
            case VsWidth::BS: integer = r.BS(); break;
            case VsWidth::BL: integer = r.BL(); break;
            case VsWidth::RC: integer = r.RC(); break;
            case VsWidth::B: integer = r.B() ? 1 : 0; break;
            case VsWidth::BD: real = r.BD(); break;
            // The continue goes on with the outer loop, so a colour skips the number assignments
            // below.
            case VsWidth::CMC: s.properties[f.property].color = ColorWord(x); continue;
        }
        // Two entries belong to the style itself and not to its properties. A real property may be
        // stored with an integer width; a BS of 1 then becomes 1.0.
        if (f.property == kVsApplyFlag)
            s.applyFlag = integer;
        else if (f.property == kVsInternal)
            s.internalOnly = integer != 0;
        else if (kVisualStylePropertyTypes[f.property].kind == VsKind::Real)
            s.properties[f.property].real = f.width == VsWidth::BD ? real : integer;
        else
            s.properties[f.property].integer = integer;
    }
}

// The layout from R2010 on: each property's value is followed at once by its flags. The version
// sets how many properties there are, and the property's kind sets how its value is read.
void ReadProperties(Decoding& x, VisualStyle& s) {
    DwgBitReader& r = x.d();
    s.lightingModel = r.BS();
    s.internalOnly = r.B();
    const int count = VisualStylePropertyCount(x.version());
    for (int i = 0; i < count; ++i) {
        VsProperty& p = s.properties[i];
        switch (kVisualStylePropertyTypes[i].kind) {
            case VsKind::Int: p.integer = r.BL(); break;
            case VsKind::Real: p.real = r.BD(); break;
            case VsKind::Color: p.color = ColorWord(x); break;
            case VsKind::Bool: p.integer = r.B() ? 1 : 0; break;
            case VsKind::Text: p.text = x.T(); break;
        }
        p.flags = r.BS();
    }
}

void VisualStyleObject(Decoding& x) {
    VisualStyle s;
    s.description = x.T();
    s.type = x.d().BL();
    // True for files before R2010, and the same test picks the reader, so the two always agree.
    s.signedLevels = !x.atLeast(DwgVersion::R2010);
    if (s.signedLevels)
        ReadLegacy(x, s);
    else
        ReadProperties(x, s);
    x.WriteObjectStart("VISUALSTYLE", x.out.owner());
    x.w.ascii(100, "AcDbVisualStyle");
    WriteVisualStyleGroups(s, x.version(), x.w);
}

}  // namespace

// Before R2000 this returns false with nothing read.
bool DecodeVisualStyle(Decoding& x) {
    if (!x.atLeast(DwgVersion::R2000)) return false;
    VisualStyleObject(x);
    return true;
}

}  // namespace dwgio
