// Multileader styles in DWG bit order, taken from their DXF groups.
#include "platform/drawingsdk/io/dwg/objects/encode_state.h"
#include "platform/drawingsdk/io/dwg/objects/encode_helpers.h"
#include "platform/drawingsdk/io/dwg/objects/kind_codecs.h"

namespace dwgio {

// Writes the style as one long run of numbers, flags, colours, texts and handles, reading each
// from its DXF group by code. The sequence follows the stream and not the group numbers, so the
// lines cannot be sorted by code. Versions from AC1024 on add one value in front and two near the
// end, and AC1027 adds a last flag.
std::uint16_t EncodeMleaderStyle(Encoding& x, std::uint16_t type) {
    x.ObjectHeader();
    const GroupView v = x.g.Subclass("AcDbMLeaderStyle");
    DwgBitWriter& w = x.d();
    // An absent group writes the fallback, 0 unless the call names another.
    const auto bs = [&](int code, std::int64_t fallback = 0) {
        w.BS(static_cast<std::int16_t>(v.Int(code, fallback)));
    };
    const auto b = [&](int code) { w.B(v.Int(code) != 0); };
    if (x.atLeast(DwgVersion::R2010)) bs(179, 2);
    bs(170, 2);
    bs(171, 1);
    bs(172);
    w.BL(static_cast<std::int32_t>(v.Int(90, 2)));
    w.BD(v.Real(40));
    w.BD(v.Real(41));
    bs(173, 1);
    // The default passes through a signed 32-bit value, as a group integer would: 0xC0000000
    // becomes -1073741824, and the cast back to unsigned restores the same word.
    x.CMC(ColorOfWord(static_cast<std::uint32_t>(v.Int(91, static_cast<std::int32_t>(0xC0000000u)))));
    x.H(5, v.Handle(340));
    w.BL(static_cast<std::int32_t>(v.Int(92, -2)));
    b(290);
    w.BD(v.Real(42));
    b(291);
    w.BD(v.Real(43));
    x.T(v.Text(3));
    x.H(5, v.Handle(341));
    w.BD(v.Real(44));
    x.T(v.Text(300));
    x.H(5, v.Handle(342));
    bs(174);
    bs(178);
    bs(175);
    bs(176);
    x.CMC(ColorOfWord(static_cast<std::uint32_t>(v.Int(93, static_cast<std::int32_t>(0xC0000000u)))));
    w.BD(v.Real(45));
    b(292);
    b(297);
    w.BD(v.Real(46));
    x.H(5, v.Handle(343));
    x.CMC(ColorOfWord(static_cast<std::uint32_t>(v.Int(94, static_cast<std::int32_t>(0xC0000000u)))));
    // Three separate groups make up one 3D value; an absent one counts as 1.
    w.BD3({v.Real(47, 1), v.Real(49, 1), v.Real(140, 1)});
    b(293);
    w.BD(v.Real(141));
    b(294);
    bs(177);
    w.BD(v.Real(142, 1));
    b(296);
    b(295);
    w.BD(v.Real(143));
    if (x.atLeast(DwgVersion::R2010)) {
        bs(271);
        bs(272, 9);
        // Some DXF writers give the top attachment the bottom one's code: the second 272 is the top.
        const auto bottoms = v.All(272);
        // Group 273 wins when present. Without it, 272=9 and 272=10 give a top of 10, while a lone
        // 272 leaves the top at 9.
        w.BS(static_cast<std::int16_t>(v.Has(273) || bottoms.size() < 2 ? v.Int(273, 9) : bottoms[1]->integer));
    }
    if (x.atLeast(DwgVersion::R2013)) b(298);
    return type;
}

}  // namespace dwgio
