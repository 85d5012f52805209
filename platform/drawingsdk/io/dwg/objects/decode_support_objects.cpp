// Objects that support entities (image definitions and their reactors, raster and wipeout
// variables, multiline and multileader styles, annotation scales, draw order tables) in DWG bit
// order, written as their DXF groups.
#include "platform/drawingsdk/io/dwg/objects/decode_state.h"
#include "platform/drawingsdk/io/dwg/objects/kind_codecs.h"
#include "platform/drawingsdk/io/common/dwg_read_error.h"

namespace dwgio {
namespace {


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

// Colours of styles are written as the whole colour word: method byte and value.
std::int32_t ColorWord(const DwgColor& c) {
    if (c.hasRgb) return static_cast<std::int32_t>(c.rgb);
    if (c.index == 256) return static_cast<std::int32_t>(0xC0000000u);
    if (c.index == 0) return static_cast<std::int32_t>(0xC1000000u);
    return static_cast<std::int32_t>(0xC3000000u | (static_cast<std::uint32_t>(c.index) & 0xFF));
}

void MleaderStyle(Decoding& x) {
    DwgBitReader& r = x.d();
    int version = 0;
    if (x.atLeast(DwgVersion::R2010)) version = r.BS();
    const int contentType = r.BS(), multiOrder = r.BS(), leaderOrder = r.BS();
    const std::int32_t maxPoints = r.BL();
    const double firstAngle = r.BD(), secondAngle = r.BD();
    const int leaderType = r.BS();
    const DwgColor leaderColor = x.CMC();
    const std::uint64_t leaderLinetype = x.H();
    const std::int32_t leaderWeight = r.BL();
    const bool landing = r.B();
    const double landingGap = r.BD();
    const bool dogleg = r.B();
    const double doglegLength = r.BD();
    const std::wstring description = x.T();
    const std::uint64_t arrow = x.H();
    const double arrowSize = r.BD();
    const std::wstring text = x.T();
    const std::uint64_t textStyle = x.H();
    const int leftAttachment = r.BS(), rightAttachment = r.BS(), angleType = r.BS(), alignment = r.BS();
    const DwgColor textColor = x.CMC();
    const double textHeight = r.BD();
    const bool frame = r.B(), alignLeft = r.B();
    const double alignSpace = r.BD();
    const std::uint64_t block = x.H();
    const DwgColor blockColor = x.CMC();
    const DwgPoint3 blockScale = r.BD3();
    const bool scaleBlock = r.B();
    const double blockRotation = r.BD();
    const bool rotateBlock = r.B();
    const int connection = r.BS();
    const double scale = r.BD();
    const bool annotative = r.B(), changed = r.B();
    const double breakGap = r.BD();
    int direction = 0, bottom = 9, top = 9;
    if (x.atLeast(DwgVersion::R2010)) {
        direction = r.BS();
        bottom = r.BS();
        top = r.BS();
    }
    bool extended = false;
    if (x.atLeast(DwgVersion::R2013)) extended = r.B();

    x.WriteObjectStart("MLEADERSTYLE", x.out.owner);
    DxfGroupWriter& w = x.w;
    w.ascii(100, "AcDbMLeaderStyle");
    if (x.atLeast(DwgVersion::R2010)) w.integer(179, version);
    w.integer(170, contentType);
    w.integer(171, multiOrder);
    w.integer(172, leaderOrder);
    w.integer(90, maxPoints);
    w.real(40, firstAngle);
    w.real(41, secondAngle);
    w.integer(173, leaderType);
    w.integer(91, ColorWord(leaderColor));
    w.handle(340, leaderLinetype);
    w.integer(92, leaderWeight);
    w.integer(290, landing ? 1 : 0);
    w.real(42, landingGap);
    w.integer(291, dogleg ? 1 : 0);
    w.real(43, doglegLength);
    w.text(3, description);
    if (arrow != 0) w.handle(341, arrow);
    w.real(44, arrowSize);
    w.text(300, text);
    w.handle(342, textStyle);
    w.integer(174, leftAttachment);
    w.integer(178, rightAttachment);
    w.integer(175, angleType);
    w.integer(176, alignment);
    w.integer(93, ColorWord(textColor));
    w.real(45, textHeight);
    w.integer(292, frame ? 1 : 0);
    w.integer(297, alignLeft ? 1 : 0);
    w.real(46, alignSpace);
    if (block != 0) w.handle(343, block);
    w.integer(94, ColorWord(blockColor));
    w.real(47, blockScale.x);
    w.real(49, blockScale.y);
    w.real(140, blockScale.z);
    w.integer(293, scaleBlock ? 1 : 0);
    w.real(141, blockRotation);
    w.integer(294, rotateBlock ? 1 : 0);
    w.integer(177, connection);
    w.real(142, scale);
    w.integer(295, changed ? 1 : 0);
    w.integer(296, annotative ? 1 : 0);
    w.real(143, breakGap);
    if (x.atLeast(DwgVersion::R2010)) {
        w.integer(271, direction);
        w.integer(272, bottom);
        w.integer(273, top);
    }
    if (x.atLeast(DwgVersion::R2013)) w.integer(298, extended ? 1 : 0);
}

}  // namespace

bool DecodeMlineStyle(Decoding& x) { return MlineStyle(x); }

bool DecodePlaceholder(Decoding& x) {
    x.WriteObjectStart("ACDBPLACEHOLDER", x.out.owner);
    return true;
}

bool DecodeImageDefinition(Decoding& x) {
    ImageDefinition(x);
    return true;
}

bool DecodeImageDefinitionReactor(Decoding& x) {
    ImageDefinitionReactor(x);
    return true;
}

bool DecodeRasterVariables(Decoding& x) {
    RasterVariables(x);
    return true;
}

bool DecodeWipeoutVariables(Decoding& x) {
    WipeoutVariables(x);
    return true;
}

bool DecodeScale(Decoding& x) {
    Scale(x);
    return true;
}

bool DecodeSortentsTable(Decoding& x) {
    SortentsTable(x);
    return true;
}

bool DecodeMleaderStyle(Decoding& x) {
    MleaderStyle(x);
    return true;
}

}  // namespace dwgio
