// LIGHT entities in DWG bit order, taken from their DXF groups.
#include "platform/drawingsdk/io/dwg/container/bit_writer.h"
#include "platform/drawingsdk/io/dwg/objects/encode_helpers.h"
#include "platform/drawingsdk/io/dwg/objects/encode_state.h"
#include "platform/drawingsdk/io/dwg/objects/kind_codecs.h"
#include "platform/drawingsdk/io/dwg/objects/light_layout.h"

namespace dwgio {
namespace {

// The colour as the groups of the version give it: a whole word in the second group 90 before
// AC1018, an index or true colour with its name after. From AC1018 on the word alone says the
// colour; the index before it is then 0.
DwgColor LightColor(const Encoding& x, const GroupView& v) {
    if (!x.atLeast(DwgVersion::R2004)) {
        const auto nineties = v.All(90);
        const std::int64_t word = nineties.size() > 1 ? nineties[1]->integer : ColorWord(7, false, 0);
        return ColorOfWord(static_cast<std::uint32_t>(word));
    }
    DwgColor c = ColorOfWord(v.Has(421) ? ColorWord(0, true, static_cast<std::uint32_t>(v.Int(421)))
                                        : ColorWord(static_cast<std::int16_t>(v.Int(63, 7)), false, 0));
    c.index = 0;
    const std::wstring name = v.Text(431);
    const std::size_t dollar = name.find(L'$');
    if (dollar == std::wstring::npos) {
        c.name = name;
    } else {
        c.bookName = name.substr(0, dollar);
        c.name = name.substr(dollar + 1);
    }
    return c;
}

}  // namespace

std::uint16_t EncodeLight(Encoding& x, std::uint16_t type) {
    const GroupView v = x.g.Subclass("AcDbLight");
    // A light kept as data has none of its own groups.
    if (v.empty() || !LightLayoutConfirmed(x.version())) return 0;
    DwgBitWriter& w = x.d();
    w.BL(static_cast<std::int32_t>(v.Int(90, 1)));
    x.T(v.Text(1));
    w.BL(static_cast<std::int32_t>(v.Int(70, 1)));
    w.B(v.Int(290, 1) != 0);
    x.CMC(LightColor(x, v));
    w.B(v.Int(291) != 0);
    w.BD(v.Real(40, 1));
    w.BD3(v.Point(10));
    w.BD3(v.Point(11));
    w.BL(static_cast<std::int32_t>(v.Int(72, 2)));
    w.B(v.Int(292) != 0);
    w.BD(v.Real(41, 1));
    w.BD(v.Real(42, 10));
    w.BD(v.Angle(50));
    w.BD(v.Angle(51));
    w.B(v.Int(293, 1) != 0);
    w.BL(static_cast<std::int32_t>(v.Int(73)));
    w.BS(static_cast<std::int16_t>(v.Int(91, 256)));
    w.RC(static_cast<std::uint8_t>(v.Int(280, 1)));
    return type;
}

}  // namespace dwgio
