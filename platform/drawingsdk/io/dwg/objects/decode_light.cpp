// LIGHT entities in DWG bit order, written as their DXF groups.
#include "platform/drawingsdk/db/db_light.h"
#include "platform/drawingsdk/io/common/dwg_read_error.h"
#include "platform/drawingsdk/io/dwg/container/bit_writer.h"
#include "platform/drawingsdk/io/dwg/objects/color_name.h"
#include "platform/drawingsdk/io/dwg/objects/decode_helpers.h"
#include "platform/drawingsdk/io/dwg/objects/decode_state.h"
#include "platform/drawingsdk/io/dwg/objects/kind_codecs.h"
#include "platform/drawingsdk/io/dwg/objects/light_layout.h"
#include "platform/drawingsdk/io/dwg/objects/table_fields.h"

namespace dwgio {
namespace {

// Files before AC1018 give the colour as its whole word in a second group 90; later ones as an
// index, or a true colour, with its name.
void WriteLightColor(Decoding& x, const DwgColor& c) {
    using L = OdDbLight;
    DxfGroupWriter& w = x.w;
    if (!x.atLeast(DwgVersion::R2004)) {
        // The index is packed into a colour word here because these files supply no true colour or
        // name to write.
        w.integer(Field<L, "color_word">.code, static_cast<std::int32_t>(ColorWord(c.index, false, 0)));
        return;
    }
    // The top byte 0xC2 marks a true colour. 0xC2FF8000 passes and is written as 0xFF8000, which
    // is 16744448; any other top byte falls back to the index.
    if (c.hasRgb && (c.rgb >> 24) == 0xC2)
        w.integer(Field<L, "true_color">.code, c.rgb & 0xFFFFFF);
    else
        w.integer(Field<L, "color">.code, ColorIndexOf(c));
    // The name goes with either form of colour and is left out when empty.
    if (const std::wstring name = ColorNameText(c); !name.empty()) w.text(Field<L, "color_name">.code, name);
}

}  // namespace

// Returns false before reading anything when the field layout is not confirmed for the file's
// version. Otherwise it reads all fields into locals, checks that the data ended with them, and
// only then writes, so a wrong layout is noticed before the first group.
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
    // Four numbers in a row, told apart by position alone: two distances, then two angles.
    const double start = r.BD(), end = r.BD(), hotspot = r.BD(), falloff = r.BD();
    const bool castShadows = r.B();
    const std::int32_t shadowType = r.BL();
    const std::int16_t shadowMapSize = r.BS();
    const std::uint8_t softness = r.RC();
    // Bits left over mean that some field was not where it was expected, so the values already
    // read cannot be relied on.
    if (r.remaining() != 0) Fail("a light does not end where its fields do");

    using L = OdDbLight;
    x.WriteEntityStart("LIGHT");
    DxfGroupWriter& w = x.w;
    w.ascii(100, "AcDbLight");
    w.integer(Field<L, "version">.code, version);
    w.text(Field<L, "name">.code, name);
    w.integer(Field<L, "type">.code, type);
    w.integer(Field<L, "status">.code, on ? 1 : 0);
    // Which colour groups appear depends on the version and on the colour itself, so that choice
    // is kept in its own function.
    WriteLightColor(x, color);
    w.integer(Field<L, "plot_glyph">.code, plotGlyph ? 1 : 0);
    w.real(Field<L, "intensity">.code, intensity);
    WritePoint(w, Field<L, "position">.code, position);
    WritePoint(w, Field<L, "target">.code, target);
    w.integer(Field<L, "attenuation_type">.code, attenuationType);
    w.integer(Field<L, "use_attenuation_limits">.code, useLimits ? 1 : 0);
    w.real(Field<L, "attenuation_start">.code, start);
    w.real(Field<L, "attenuation_end">.code, end);
    // The two angles are converted to degrees for DXF; the attenuation distances above are written
    // unchanged.
    w.real(Field<L, "hotspot_angle">.code, Decoding::Degrees(hotspot));
    w.real(Field<L, "falloff_angle">.code, Decoding::Degrees(falloff));
    w.integer(Field<L, "cast_shadows">.code, castShadows ? 1 : 0);
    w.integer(Field<L, "shadow_type">.code, shadowType);
    w.integer(Field<L, "shadow_map_size">.code, shadowMapSize);
    w.integer(Field<L, "shadow_map_softness">.code, softness);
    return true;
}

}  // namespace dwgio
