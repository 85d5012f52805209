// LIGHT entities in DWG bit order, taken from their DXF groups.
#include "platform/drawingsdk/db/db_light.h"
#include "platform/drawingsdk/io/dwg/container/bit_writer.h"
#include "platform/drawingsdk/io/dwg/objects/color_name.h"
#include "platform/drawingsdk/io/dwg/objects/encode_helpers.h"
#include "platform/drawingsdk/io/dwg/objects/encode_state.h"
#include "platform/drawingsdk/io/dwg/objects/kind_codecs.h"
#include "platform/drawingsdk/io/dwg/objects/light_layout.h"
#include "platform/drawingsdk/io/dwg/objects/table_fields.h"

namespace dwgio {
namespace {

// The colour as the groups of the version give it: a whole word in the second group 90 before
// AC1018, an index or true colour with its name after. From AC1018 on the word alone says the
// colour; the index before it is then 0.
DwgColor LightColor(const Encoding& x, const GroupView& v) {
    using L = OdDbLight;
    if (!x.atLeast(DwgVersion::R2004)) {
        const auto nineties = v.All(Field<L, "color_word">.code);
        const std::int64_t word = nineties.size() > 1 ? nineties[1]->integer : ColorWord(7, false, 0);
        return ColorOfWord(static_cast<std::uint32_t>(word));
    }
    const int trueColor = Field<L, "true_color">.code;
    DwgColor c = ColorOfWord(v.Has(trueColor)
                                 ? ColorWord(0, true, static_cast<std::uint32_t>(v.Int(trueColor)))
                                 : ColorWord(static_cast<std::int16_t>(v.Int(Field<L, "color">.code, 7)), false, 0));
    c.index = 0;
    SetColorNameText(c, v.Text(Field<L, "color_name">));
    return c;
}

}  // namespace

std::uint16_t EncodeLight(Encoding& x, std::uint16_t type) {
    const GroupView v = x.g.Subclass("AcDbLight");
    // A light kept as data has none of its own groups.
    if (v.empty() || !LightLayoutConfirmed(x.version())) return 0;
    using L = OdDbLight;
    DwgBitWriter& w = x.d();
    w.BL(static_cast<std::int32_t>(v.Int(Field<L, "version">.code, 1)));
    x.T(v.Text(Field<L, "name">));
    w.BL(static_cast<std::int32_t>(v.Int(Field<L, "type">.code, 1)));
    w.B(v.Int(Field<L, "status">.code, 1) != 0);
    x.CMC(LightColor(x, v));
    w.B(v.Int(Field<L, "plot_glyph">) != 0);
    w.BD(v.Real(Field<L, "intensity">.code, 1));
    w.BD3(v.Point(Field<L, "position">));
    w.BD3(v.Point(Field<L, "target">));
    w.BL(static_cast<std::int32_t>(v.Int(Field<L, "attenuation_type">.code, 2)));
    w.B(v.Int(Field<L, "use_attenuation_limits">) != 0);
    w.BD(v.Real(Field<L, "attenuation_start">.code, 1));
    w.BD(v.Real(Field<L, "attenuation_end">.code, 10));
    w.BD(v.Angle(Field<L, "hotspot_angle">));
    w.BD(v.Angle(Field<L, "falloff_angle">));
    w.B(v.Int(Field<L, "cast_shadows">.code, 1) != 0);
    w.BL(static_cast<std::int32_t>(v.Int(Field<L, "shadow_type">)));
    w.BS(static_cast<std::int16_t>(v.Int(Field<L, "shadow_map_size">.code, 256)));
    w.RC(static_cast<std::uint8_t>(v.Int(Field<L, "shadow_map_softness">.code, 1)));
    return type;
}

}  // namespace dwgio
