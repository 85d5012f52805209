// LIGHT entities in DWG bit order, written as their DXF groups.
#include "platform/drawingsdk/io/common/dwg_read_error.h"
#include "platform/drawingsdk/io/dwg/container/bit_writer.h"
#include "platform/drawingsdk/io/dwg/objects/decode_helpers.h"
#include "platform/drawingsdk/io/dwg/objects/decode_state.h"
#include "platform/drawingsdk/io/dwg/objects/kind_codecs.h"
#include "platform/drawingsdk/io/dwg/objects/light_layout.h"

namespace dwgio {
namespace {

// Files before AC1018 give the colour as its whole word in a second group 90; later ones as an
// index, or a true colour, with its name.
void WriteLightColor(Decoding& x, const DwgColor& c) {
    DxfGroupWriter& w = x.w;
    if (!x.atLeast(DwgVersion::R2004)) {
        w.integer(90, static_cast<std::int32_t>(ColorWord(c.index, false, 0)));
        return;
    }
    if (c.hasRgb && (c.rgb >> 24) == 0xC2)
        w.integer(421, c.rgb & 0xFFFFFF);
    else
        w.integer(63, ColorIndexOf(c));
    if (!c.name.empty()) w.text(431, c.bookName.empty() ? c.name : c.bookName + L"$" + c.name);
}

}  // namespace

bool DecodeLight(Decoding& x) {
    if (!LightLayoutConfirmed(x.version())) return false;
    DwgBitReader& r = x.d();
    const std::int32_t version = r.BL();
    const std::wstring name = x.T();
    const std::int32_t type = r.BL();
    const bool on = r.B();
    const DwgColor color = x.CMC();
    const bool plotGlyph = r.B();
    const double intensity = r.BD();
    const DwgPoint3 position = r.BD3(), target = r.BD3();
    const std::int32_t attenuationType = r.BL();
    const bool useLimits = r.B();
    const double start = r.BD(), end = r.BD(), hotspot = r.BD(), falloff = r.BD();
    const bool castShadows = r.B();
    const std::int32_t shadowType = r.BL();
    const std::int16_t shadowMapSize = r.BS();
    const std::uint8_t softness = r.RC();
    if (r.remaining() != 0) Fail("a light does not end where its fields do");

    x.WriteEntityStart("LIGHT");
    DxfGroupWriter& w = x.w;
    w.ascii(100, "AcDbLight");
    w.integer(90, version);
    w.text(1, name);
    w.integer(70, type);
    w.integer(290, on ? 1 : 0);
    WriteLightColor(x, color);
    w.integer(291, plotGlyph ? 1 : 0);
    w.real(40, intensity);
    WritePoint(w, 10, position);
    WritePoint(w, 11, target);
    w.integer(72, attenuationType);
    w.integer(292, useLimits ? 1 : 0);
    w.real(41, start);
    w.real(42, end);
    w.real(50, Decoding::Degrees(hotspot));
    w.real(51, Decoding::Degrees(falloff));
    w.integer(293, castShadows ? 1 : 0);
    w.integer(73, shadowType);
    w.integer(91, shadowMapSize);
    w.integer(280, softness);
    return true;
}

}  // namespace dwgio
