// Multiline styles in DWG bit order, taken from their DXF groups.
#include "platform/drawingsdk/io/dwg/objects/encode_state.h"
#include "platform/drawingsdk/io/dwg/objects/encode_helpers.h"
#include "platform/drawingsdk/io/dwg/objects/kind_codecs.h"

namespace dwgio {
namespace {

// Turns a multiline style's DXF groups into a DWG record. Element groups are first gathered into a
// list, then checked against what the target version can store, and only after that are the header
// and fields written. A failed check therefore leaves this record unstarted, and the public
// function reports it as type 0. Color indexes gain a color word from R2004 on.
DwgColor IndexedColor(const Encoding& x, std::int64_t index) {
    DwgColor c;
    c.index = static_cast<std::int16_t>(index);
    if (x.atLeast(DwgVersion::R2004)) {
        c.hasRgb = true;
        c.rgb = ColorWord(c.index, false, 0);
    }
    return c;
}

// Returns false where an element's linetype cannot be stored before AC1032 (only ByLayer and
// ByBlock have fixed numbers there).
bool MlineStyle(Encoding& x) {
    const GroupView v = x.g.Subclass("AcDbMlineStyle");
    struct Element {
        double offset = 0;
        std::int64_t color = 256;
        std::wstring linetype = L"BYLAYER";
    };
    std::vector<Element> elements;
    // A 49 opens an element, and each 62 or 6 applies to the latest one. Those ahead of the first
    // 49 belong to no element and are skipped here.
    for (const CapturedGroup* g = v.begin(); g != v.end(); ++g) {
        if (g->code == 49)
            elements.push_back({g->real});
        else if (g->code == 62 && !elements.empty())
            elements.back().color = g->integer;
        else if (g->code == 6 && !elements.empty())
            elements.back().linetype = GroupView(g, g + 1).Text(6);
    }
    const bool handles = x.atLeast(DwgVersion::R2018);
    for (Element& e : elements) {
        // Upper case makes the comparisons below ignore case, so "ByLayer" matches BYLAYER.
        for (wchar_t& c : e.linetype) c = static_cast<wchar_t>(std::towupper(c));
        if (!handles && e.linetype != L"BYLAYER" && e.linetype != L"BYBLOCK") return false;
    }
    x.ObjectHeader();
    DwgBitWriter& w = x.d();
    x.T(v.Text(2));
    x.T(v.Text(3));
    const std::int64_t dxfFlags = v.Int(70);
    int flags = 0;
    static constexpr std::pair<int, int> kFlags[] = {{2, 1},   {1, 2},     {16, 16},    {64, 32},
                                                     {32, 64}, {256, 256}, {1024, 512}, {512, 1024}};
    // The stored bits sit elsewhere than the DXF ones: 65 (64 + 1) becomes 32 + 2 = 34.
    for (const auto& [dxf, stored] : kFlags) {
        if (dxfFlags & dxf) flags |= stored;
    }
    w.BS(static_cast<std::int16_t>(flags));
    x.CMC(IndexedColor(x, v.Int(62, 256)));
    // Degrees become radians, so an absent angle, taken as 90, is stored as about 1.5708.
    w.BD(v.Real(51, 90) * M_PI / 180);
    w.BD(v.Real(52, 90) * M_PI / 180);
    w.RC(static_cast<std::uint8_t>(elements.size()));
    for (const Element& e : elements) {
        w.BD(e.offset);
        x.CMC(IndexedColor(x, e.color));
        if (handles) {
            if (e.linetype == L"BYLAYER")
                x.H(5, x.ctx.byLayer);
            else if (e.linetype == L"BYBLOCK")
                x.H(5, x.ctx.byBlock);
            else
                x.H(5, x.ctx.Symbol(SymbolKind::Linetype, e.linetype));
        } else {
            // The check above lets only two names get this far, so whatever is not BYLAYER is
            // BYBLOCK.
            w.BS(e.linetype == L"BYLAYER" ? 32767 : 32766);
        }
    }
    return true;
}

}  // namespace

std::uint16_t EncodeMlineStyle(Encoding& x, std::uint16_t type) { return MlineStyle(x) ? type : 0; }

}  // namespace dwgio
