// Multiline styles in DWG bit order, written as their DXF groups.
#include "platform/drawingsdk/io/dwg/objects/decode_state.h"
#include "platform/drawingsdk/io/dwg/objects/decode_helpers.h"
#include "platform/drawingsdk/io/dwg/objects/kind_codecs.h"

namespace dwgio {
namespace {

// Linetypes of multiline style elements are stored as the table's ByLayer/ByBlock markers;
// any other index needs the table's order, so such styles stay kept as data.
bool MlineStyle(Decoding& x) {
    DwgBitReader& r = x.d();
    const std::wstring name = x.T(), description = x.T();
    const int flags = r.BS();
    const DwgColor fill = x.CMC();
    const double startAngle = r.BD(), endAngle = r.BD();
    const int count = r.RC();
    struct Element {
        double offset;
        DwgColor color;
        std::wstring linetype;
    };
    std::vector<Element> elements(count);
    for (Element& e : elements) {
        e.offset = r.BD();
        e.color = x.CMC();
        if (x.atLeast(DwgVersion::R2018)) {
            const std::uint64_t linetype = x.H();
            const std::wstring* n = x.ctx.NameOf(linetype);
            if (!n || *n == L"ByLayer")
                e.linetype = L"BYLAYER";
            else if (*n == L"ByBlock")
                e.linetype = L"BYBLOCK";
            else
                e.linetype = *n;
        } else {
            const int index = r.BS();
            if (index == 32767)
                e.linetype = L"BYLAYER";
            else if (index == 32766)
                e.linetype = L"BYBLOCK";
            else
                return false;
        }
    }
    // Stored flags number the options differently from DXF.
    int dxfFlags = 0;
    if (flags & 1) dxfFlags |= 2;    // miters shown
    if (flags & 2) dxfFlags |= 1;    // filled
    if (flags & 16) dxfFlags |= 16;  // start caps: line, inner arcs, outer arc
    if (flags & 32) dxfFlags |= 64;
    if (flags & 64) dxfFlags |= 32;
    if (flags & 256) dxfFlags |= 256;  // end caps
    if (flags & 512) dxfFlags |= 1024;
    if (flags & 1024) dxfFlags |= 512;
    x.WriteObjectStart("MLINESTYLE", x.out.owner());
    DxfGroupWriter& w = x.w;
    w.ascii(100, "AcDbMlineStyle");
    w.text(2, name);
    w.integer(70, dxfFlags);
    w.text(3, description);
    w.integer(62, ColorIndexOf(fill));
    w.real(51, Decoding::Degrees(startAngle));
    w.real(52, Decoding::Degrees(endAngle));
    w.integer(71, count);
    for (const Element& e : elements) {
        w.real(49, e.offset);
        w.integer(62, ColorIndexOf(e.color));
        w.text(6, e.linetype);
    }
    return true;
}

}  // namespace

bool DecodeMlineStyle(Decoding& x) { return MlineStyle(x); }

}  // namespace dwgio
