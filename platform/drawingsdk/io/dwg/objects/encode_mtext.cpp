// MTEXT entities in DWG bit order, taken from their DXF groups.
#include "platform/drawingsdk/io/dwg/objects/encode_state.h"
#include "platform/drawingsdk/io/dwg/objects/encode_helpers.h"
#include "platform/drawingsdk/io/dwg/objects/kind_codecs.h"

namespace dwgio {

std::uint16_t EncodeMtext(Encoding& x, std::uint16_t type) {
    const GroupView m = x.g.Subclass("AcDbMText");
    DwgBitWriter& w = x.d();
    w.BD3(m.Point(10));
    w.BD3(m.Point(210, kZAxis));
    DwgPoint3 direction{1, 0, 0};
    if (m.Has(11))
        direction = m.Point(11, direction);
    else if (m.Has(50))
        direction = {std::cos(m.Angle(50)), std::sin(m.Angle(50)), 0};
    w.BD3(direction);
    w.BD(m.Real(41));
    if (x.atLeast(DwgVersion::R2007)) w.BD(m.Real(46));
    w.BD(m.Real(40, 1.0));
    w.BS(static_cast<std::int16_t>(m.Int(71, 1)));
    w.BS(static_cast<std::int16_t>(m.Int(72, 1)));
    w.BD(m.Real(43));
    w.BD(m.Real(42));
    std::wstring text;
    for (const CapturedGroup& grp : m) {
        if (grp.code == 3 || grp.code == 1) text += odUtf8ToWide(grp.text);
    }
    x.T(text);
    w.BS(static_cast<std::int16_t>(m.Int(73, 1)));
    w.BD(m.Real(44, 1.0));
    w.B(false);
    if (x.atLeast(DwgVersion::R2004)) {
        const std::int32_t background =
            static_cast<std::int32_t>(m.Int(90)) & (x.atLeast(DwgVersion::R2018) ? 0x1F : 0x0F);
        w.BL(background);
        if (background & 1) {
            w.BD(m.Real(45, 1.5));
            DwgColor c;
            c.index = static_cast<std::int16_t>(m.Int(63, 256));
            x.CMC(c);
            w.BL(static_cast<std::int32_t>(m.Int(441)));
        }
    }
    // A set bit announces a second copy of the placement, size and columns; none is written.
    if (x.atLeast(DwgVersion::R2018)) w.B(false);
    x.H(5, TextStyleOf(x, m));
    return type;
}

}  // namespace dwgio
