// SUN objects in DWG bit order, taken from their DXF groups.
#include "platform/drawingsdk/io/dwg/container/bit_writer.h"
#include "platform/drawingsdk/io/dwg/objects/encode_helpers.h"
#include "platform/drawingsdk/io/dwg/objects/encode_state.h"
#include "platform/drawingsdk/io/dwg/objects/kind_codecs.h"
#include "platform/drawingsdk/io/dwg/objects/sun_layout.h"
#include "platform/drawingsdk/io/dwg/objects/visual_style_fields.h"

namespace dwgio {

std::uint16_t EncodeSun(Encoding& x, std::uint16_t type) {
    const GroupView v = x.g.Subclass("AcDbSun");
    // A sun kept as data has none of its own groups.
    if (type == 0 || v.empty() || !SunLayoutConfirmed(x.version())) return 0;
    x.ObjectHeader();
    DwgBitWriter& w = x.d();
    w.BL(static_cast<std::int32_t>(v.Int(90, 1)));
    w.B(v.Int(290, 1) != 0);
    const std::uint32_t word = v.Has(421) ? ColorWord(0, true, static_cast<std::uint32_t>(v.Int(421)))
                                          : ColorWordOfIndex(static_cast<int>(v.Int(63, 7)));
    DwgColor color = ColorOfWord(word);
    // From AC1018 on the word alone says the colour.
    if (x.atLeast(DwgVersion::R2004)) color.index = 0;
    x.CMC(color);
    w.BD(v.Real(40, 1));
    w.B(v.Int(291, 1) != 0);
    w.BL(static_cast<std::int32_t>(v.Int(91)));
    w.BL(static_cast<std::int32_t>(v.Int(92)));
    w.B(v.Int(292) != 0);
    w.BL(static_cast<std::int32_t>(v.Int(70)));
    w.BS(static_cast<std::int16_t>(v.Int(71, 256)));
    w.RC(static_cast<std::uint8_t>(v.Int(280, 1)));
    return type;
}

}  // namespace dwgio
