// Objects that support entities (image definitions and their reactors, raster and wipeout
// variables, multiline styles, annotation scales, draw order tables) in DWG bit order, written
// as their DXF groups.
#include "platform/drawingsdk/io/dwg/decode_state.h"
#include "platform/drawingsdk/io/dwg/dwg_read_error.h"

namespace dwgio {
namespace {

constexpr std::uint16_t kTypePlaceholder = 80;

void ImageDefinition(Decoding& x) {
    DwgBitReader& r = x.d();
    const std::int32_t version = r.BL();
    const DwgPoint2 size = r.RD2();
    const std::wstring path = x.T();
    const bool loaded = r.B();
    const int units = r.RC();
    const DwgPoint2 pixel = r.RD2();
    x.WriteObjectStart("IMAGEDEF", x.out.owner);
    DxfGroupWriter& w = x.w;
    w.ascii(100, "AcDbRasterImageDef");
    w.integer(90, version);
    w.text(1, path);
    w.point2(10, size.x, size.y);
    w.point2(11, pixel.x, pixel.y);
    w.integer(280, loaded ? 1 : 0);
    w.integer(281, units);
}

void ImageDefinitionReactor(Decoding& x) {
    const std::int32_t version = x.d().BL();
    x.WriteObjectStart("IMAGEDEF_REACTOR", x.out.owner);
    x.w.ascii(100, "AcDbRasterImageDefReactor");
    x.w.integer(90, version);
    x.w.handle(330, x.out.owner);
}

void RasterVariables(Decoding& x) {
    DwgBitReader& r = x.d();
    const std::int32_t version = r.BL();
    const int frame = r.BS(), quality = r.BS(), units = r.BS();
    x.WriteObjectStart("RASTERVARIABLES", x.out.owner);
    DxfGroupWriter& w = x.w;
    w.ascii(100, "AcDbRasterVariables");
    w.integer(90, version);
    w.integer(70, frame);
    w.integer(71, quality);
    w.integer(72, units);
}

void WipeoutVariables(Decoding& x) {
    const int frame = x.d().BS();
    x.WriteObjectStart("WIPEOUTVARIABLES", x.out.owner);
    x.w.ascii(100, "AcDbWipeoutVariables");
    x.w.integer(70, frame);
}

// Linetypes of multiline style elements are stored as the table's ByLayer/ByBlock markers;
// any other index needs the table's order, so such styles stay kept as data.
bool MlineStyle(Decoding& x) {
    DwgBitReader& r = x.d();
    const std::wstring name = x.T(), description = x.T();
    const int flags = r.BS();
    const DwgColor fill = r.CMC();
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
        e.color = r.CMC();
        if (x.atLeast(DwgVersion::R2018)) {
            const std::uint64_t linetype = x.H();
            const std::wstring* n = x.ctx.NameOf(linetype);
            if (!n || *n == L"ByLayer") e.linetype = L"BYLAYER";
            else if (*n == L"ByBlock") e.linetype = L"BYBLOCK";
            else e.linetype = *n;
        } else {
            const int index = r.BS();
            if (index == 32767) e.linetype = L"BYLAYER";
            else if (index == 32766) e.linetype = L"BYBLOCK";
            else return false;
        }
    }
    // Stored flags number the options differently from DXF.
    int dxfFlags = 0;
    if (flags & 1) dxfFlags |= 2;     // miters shown
    if (flags & 2) dxfFlags |= 1;     // filled
    if (flags & 16) dxfFlags |= 16;   // start caps: line, inner arcs, outer arc
    if (flags & 32) dxfFlags |= 64;
    if (flags & 64) dxfFlags |= 32;
    if (flags & 256) dxfFlags |= 256;  // end caps
    if (flags & 512) dxfFlags |= 1024;
    if (flags & 1024) dxfFlags |= 512;
    x.WriteObjectStart("MLINESTYLE", x.out.owner);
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

void Scale(Decoding& x) {
    DwgBitReader& r = x.d();
    const int flags = r.BS();
    const std::wstring name = x.T();
    const double paper = r.BD(), drawing = r.BD();
    const bool unitScale = r.B();
    x.WriteObjectStart("SCALE", x.out.owner);
    DxfGroupWriter& w = x.w;
    w.ascii(100, "AcDbScale");
    w.integer(70, flags);
    w.text(300, name);
    w.real(140, paper);
    w.real(141, drawing);
    w.integer(290, unitScale ? 1 : 0);
}

void SortentsTable(Decoding& x) {
    DwgBitReader& r = x.d();
    const std::int32_t count = r.BL();
    if (count < 0 || static_cast<std::uint64_t>(count) > r.remaining() / 8 + 1) Fail("a draw order table is damaged");
    // The sort keys are handles in the data stream; the entities they order follow the block.
    std::vector<std::uint64_t> keys(static_cast<std::size_t>(count));
    for (auto& k : keys) k = r.H().value;
    const std::uint64_t block = x.H();
    x.WriteObjectStart("SORTENTSTABLE", x.out.owner);
    DxfGroupWriter& w = x.w;
    w.ascii(100, "AcDbSortentsTable");
    w.handle(330, block);
    for (std::uint64_t key : keys) {
        // Entries of erased entities have no entity left.
        const std::uint64_t entity = x.H();
        if (entity == 0) continue;
        w.handle(331, entity);
        w.handle(5, key);
    }
}

}  // namespace

bool DecodeSupportObjectBody(Decoding& x) {
    switch (x.out.type) {
        case kTypeMlineStyle: return MlineStyle(x);
        case kTypePlaceholder: x.WriteObjectStart("ACDBPLACEHOLDER", x.out.owner); return true;
        default: break;
    }
    const DwgClass* c = x.ctx.classes->Find(x.out.type);
    if (!c) return false;
    const std::wstring& n = c->dxfName;
    if (n == L"IMAGEDEF") ImageDefinition(x);
    else if (n == L"IMAGEDEF_REACTOR") ImageDefinitionReactor(x);
    else if (n == L"RASTERVARIABLES") RasterVariables(x);
    else if (n == L"WIPEOUTVARIABLES") WipeoutVariables(x);
    else if (n == L"SCALE") Scale(x);
    else if (n == L"SORTENTSTABLE") SortentsTable(x);
    else return false;
    return true;
}

}  // namespace dwgio
