// SUN objects in DWG bit order, written as their DXF groups.
#include "platform/drawingsdk/io/common/dwg_read_error.h"
#include "platform/drawingsdk/io/dwg/objects/decode_helpers.h"
#include "platform/drawingsdk/io/dwg/objects/decode_state.h"
#include "platform/drawingsdk/io/dwg/objects/kind_codecs.h"
#include "platform/drawingsdk/io/dwg/objects/sun_layout.h"
#include "platform/drawingsdk/io/dwg/objects/visual_style_fields.h"

namespace dwgio {

bool DecodeSun(Decoding& x) {
    if (!SunLayoutConfirmed(x.version())) return false;
    DwgBitReader& r = x.d();
    const std::int32_t version = r.BL();
    const bool on = r.B();
    const DwgColor color = x.CMC();
    const double intensity = r.BD();
    const bool shadows = r.B();
    const std::int32_t julianDay = r.BL(), milliseconds = r.BL();
    const bool daylightSaving = r.B();
    const std::int32_t shadowType = r.BL();
    const std::int16_t shadowMapSize = r.BS();
    const std::uint8_t shadowSoftness = r.RC();
    if (r.remaining() != 0) Fail("a sun does not end where its fields do");
    // A colour with a name has groups this decoder does not write.
    if (!color.name.empty() || !color.bookName.empty()) Fail("a sun's named colour is not decoded");

    x.WriteObjectStart("SUN", x.out.owner());
    DxfGroupWriter& w = x.w;
    w.ascii(100, "AcDbSun");
    w.integer(90, version);
    w.integer(290, on ? 1 : 0);
    // Before AC1018 the index alone; later the colour word, whose index DXF gives as well.
    const std::uint32_t word = x.atLeast(DwgVersion::R2004) ? color.rgb : ColorWordOfIndex(color.index);
    w.integer(63, IndexOfColorWord(word));
    if ((word >> 24) == 0xC2) w.integer(421, static_cast<std::int32_t>(word & 0xFFFFFF));
    w.real(40, intensity);
    w.integer(291, shadows ? 1 : 0);
    w.integer(91, julianDay);
    w.integer(92, milliseconds);
    w.integer(292, daylightSaving ? 1 : 0);
    w.integer(70, shadowType);
    w.integer(71, shadowMapSize);
    w.integer(280, shadowSoftness);
    return true;
}

}  // namespace dwgio
