// MTEXT entities in DWG bit order, written as their DXF groups.
#include "platform/drawingsdk/io/dwg/objects/decode_state.h"
#include "platform/drawingsdk/io/dwg/objects/decode_helpers.h"
#include "platform/drawingsdk/io/dwg/objects/kind_codecs.h"

namespace dwgio {

bool DecodeMtext(Decoding& x) {
    DwgBitReader& r = x.d();
    const DwgPoint3 p = r.BD3(), n = r.BD3(), dir = r.BD3();
    const double width = r.BD();
    if (x.atLeast(DwgVersion::R2007)) r.BD();  // rectangle height
    const double height = r.BD();
    const int attachment = r.BS();
    const int drawing = r.BS();
    r.BD();  // extents height
    r.BD();  // extents width
    const std::wstring text = x.T();
    int spacingStyle = 1;
    double spacingFactor = 1;
    if (x.atLeast(DwgVersion::R2000)) {
        spacingStyle = r.BS();
        spacingFactor = r.BD();
        r.B();
    }
    std::uint32_t background = 0;
    double fillScale = 1.5;
    DwgColor fillColor;
    std::uint32_t fillTransparency = 0;
    if (x.atLeast(DwgVersion::R2004)) {
        background = static_cast<std::uint32_t>(r.BL());
        if (background & (x.atLeast(DwgVersion::R2018) ? 0x10 : 0x01) || (background & 1)) {
            fillScale = r.BD();
            fillColor = x.CMC();
            fillTransparency = static_cast<std::uint32_t>(r.BL());
        }
    }
    const std::uint64_t style = x.H();
    x.WriteEntityStart("MTEXT");
    DxfGroupWriter& w = x.w;
    w.ascii(100, "AcDbMText");
    w.point(10, p.x, p.y, p.z);
    w.real(40, height);
    w.real(41, width);
    w.integer(71, attachment);
    w.integer(72, drawing);
    // Long texts go as 3-groups of 250 characters followed by the rest in group 1.
    std::size_t pos = 0;
    while (text.size() - pos > 250) {
        w.text(3, std::wstring_view(text).substr(pos, 250));
        pos += 250;
    }
    w.text(1, std::wstring_view(text).substr(pos));
    x.WriteName(7, style);
    x.Extrusion(n);
    w.point(11, dir.x, dir.y, dir.z);
    w.integer(73, spacingStyle);
    w.real(44, spacingFactor);
    if (background & 1) {
        w.integer(90, static_cast<std::int32_t>(background));
        if (fillColor.index != 256) w.integer(63, fillColor.index);
        w.real(45, fillScale);
        w.integer(441, static_cast<std::int32_t>(fillTransparency));
    }
    return true;
}

}  // namespace dwgio
