// Table records (layers, text styles, linetypes, application names, block records and the
// records kept by name only) in DWG bit order, written as their DXF groups.
#include "platform/drawingsdk/io/dwg/objects/decode_state.h"
#include "platform/drawingsdk/io/dwg/objects/decode_helpers.h"
#include "platform/drawingsdk/io/dwg/objects/kind_codecs.h"

namespace dwgio {
namespace {

struct RecordHead {
    std::wstring name;
    int flags = 0;
};

RecordHead ReadRecordHead(Decoding& x) {
    DwgBitReader& r = x.d();
    RecordHead h;
    h.name = x.T();
    if (x.atLeast(DwgVersion::R2007)) {
        // 0, or 256 when the xref-dependent bit follows; the referenced flag is no longer stored.
        h.flags |= 64;
        if (r.BS() == 256 && r.B()) h.flags |= 16;
    } else {
        if (r.B()) h.flags |= 64;
        r.BS();  // xref index
        if (r.B()) h.flags |= 16;
    }
    x.H();  // the external reference's block, for records from xrefs
    x.out.more().name = h.name;
    x.out.kind = ObjectKind::TableRecord;
    return h;
}

void WriteRecordStart(Decoding& x, const char* type, const char* subclass, const RecordHead& h, bool flags = true) {
    x.out.more().name = h.name;  // as the DXF reader's table will know it
    x.WriteObjectStart(type, x.out.owner);
    x.w.ascii(100, "AcDbSymbolTableRecord");
    x.w.ascii(100, subclass);
    x.w.text(2, h.name);
    if (flags) x.w.integer(70, h.flags);
}

void NamedOnly(Decoding& x, const char* type, const char* subclass) {
    RecordHead h = ReadRecordHead(x);
    WriteRecordStart(x, type, subclass, h);
}

}  // namespace

bool DecodeLayer(Decoding& x) {
    DwgBitReader& r = x.d();
    RecordHead h = ReadRecordHead(x);
    // R13 and R14 keep the switches as single bits, with "off" in the colour's sign; later files
    // pack them with the lineweight (which R14 lacks: by default then).
    int values = 31 << 5 | 16;
    if (x.atLeast(DwgVersion::R2000)) {
        values = r.BS();
    } else {
        if (r.B()) values |= 1;
        r.B();  // on: the colour's sign says so
        if (r.B()) values |= 4;
        if (r.B()) values |= 8;
    }
    const DwgColor color = x.CMC();
    if (!x.atLeast(DwgVersion::R2000) && color.index < 0) values |= 2;
    const std::uint64_t plotStyle = x.atLeast(DwgVersion::R2000) ? x.H() : 0;
    std::uint64_t material = 0;
    if (x.atLeast(DwgVersion::R2007)) material = x.H();
    const std::uint64_t linetype = x.H();
    if (values & 1) h.flags |= 1;
    if (values & 4) h.flags |= 2;
    if (values & 8) h.flags |= 4;
    static const std::int16_t kWeights[32] = {0,  5,   9,   13,  15,  18,  20,  25,  30, 35, 40, 50, 53, 60, 70, 80,
                                              90, 100, 106, 120, 140, 158, 200, 211, -3, -3, -3, -3, -3, -1, -2, -3};
    WriteRecordStart(x, "LAYER", "AcDbLayerTableRecord", h);
    DxfGroupWriter& w = x.w;
    const int index = color.index == 0 ? 7 : color.index;
    w.integer(62, (values & 2) ? -std::abs(index) : std::abs(index));
    if (color.hasRgb && (color.rgb >> 24) == 0xC2) w.integer(420, color.rgb & 0xFFFFFF);
    if (!color.name.empty()) w.text(430, color.name);
    if (const std::wstring* n = x.ctx.NameOf(linetype))
        w.text(6, *n);
    else
        w.ascii(6, "Continuous");
    if (!(values & 16)) w.integer(290, 0);
    w.integer(370, kWeights[(values >> 5) & 31]);
    if (plotStyle != 0) w.handle(390, plotStyle);
    if (material != 0) w.handle(347, material);
    return true;
}

bool DecodeLinetype(Decoding& x) {
    DwgBitReader& r = x.d();
    RecordHead h = ReadRecordHead(x);
    const std::wstring description = x.T();
    const double length = r.BD();
    const int alignment = r.RC();
    const int dashes = r.RC();
    struct Dash {
        double length, xOffset, yOffset, scale, rotation;
        int shape, flags;
    };
    std::vector<Dash> list(dashes);
    for (auto& d : list) {
        d.length = r.BD();
        d.shape = r.BS();
        d.xOffset = r.RD();
        d.yOffset = r.RD();
        d.scale = r.BD();
        d.rotation = r.BD();
        d.flags = r.BS();
    }
    WriteRecordStart(x, "LTYPE", "AcDbLinetypeTableRecord", h);
    DxfGroupWriter& w = x.w;
    w.text(3, description);
    w.integer(72, alignment);
    w.integer(73, dashes);
    w.real(40, length);
    for (const auto& d : list) {
        w.real(49, d.length);
        w.integer(74, d.flags);
        if (d.flags & 6) {
            w.integer(75, d.shape);
            w.handle(340, x.H());
            w.real(46, d.scale);
            w.real(50, Decoding::Degrees(d.rotation));
            w.real(44, d.xOffset);
            w.real(45, d.yOffset);
        }
    }
    return true;
}

bool DecodeStyle(Decoding& x) {
    DwgBitReader& r = x.d();
    RecordHead h = ReadRecordHead(x);
    if (r.B()) h.flags |= 1;  // shape file
    if (r.B()) h.flags |= 4;  // vertical
    const double fixedHeight = r.BD(), width = r.BD(), oblique = r.BD();
    const int generation = r.RC();
    const double lastHeight = r.BD();
    const std::wstring font = x.T(), bigFont = x.T();
    WriteRecordStart(x, "STYLE", "AcDbTextStyleTableRecord", h);
    DxfGroupWriter& w = x.w;
    w.real(40, fixedHeight);
    w.real(41, width);
    w.real(50, Decoding::Degrees(oblique));
    w.integer(71, generation);
    w.real(42, lastHeight);
    w.text(3, font);
    w.text(4, bigFont);
    return true;
}

bool DecodeAppid(Decoding& x) {
    RecordHead h = ReadRecordHead(x);
    WriteRecordStart(x, "APPID", "AcDbRegAppTableRecord", h);
    return true;
}

bool DecodeBlockRecord(Decoding& x) {
    DwgBitReader& r = x.d();
    RecordHead h = ReadRecordHead(x);
    if (const std::wstring* unique = x.ctx.NameOf(x.out.handle)) h.name = *unique;
    int blockFlags = 0;
    if (r.B()) blockFlags |= 1;
    const bool hasAttributes = r.B();
    if (hasAttributes) blockFlags |= 2;
    const bool xref = r.B();
    if (xref) blockFlags |= 4;
    const bool overlaid = r.B();
    if (overlaid) blockFlags |= 8;
    if (x.atLeast(DwgVersion::R2000) && r.B()) blockFlags |= 32;  // loaded xref... kept as resolved
    std::uint32_t owned = 0;
    if (x.atLeast(DwgVersion::R2004)) {
        owned = static_cast<std::uint32_t>(r.BL());
        CheckCount(x, owned, 8, CountedIn::AnyStream);
    }
    const DwgPoint3 base = r.BD3();
    const std::wstring xrefPath = x.T();
    std::uint32_t inserts = 0;
    std::wstring description;
    std::string preview;
    if (x.atLeast(DwgVersion::R2000)) {
        for (;;) {
            if (r.RC() == 0) break;
            ++inserts;
            if (inserts > 1u << 24) Fail("a block's insert count is damaged");
        }
        description = x.T();
        const std::uint32_t previewSize = static_cast<std::uint32_t>(r.BL());
        if (previewSize > r.remaining() / 8) Fail("a block's preview is damaged");
        preview = r.rawBytes(previewSize);
    }
    int units = 0, scaling = 0;
    bool explodable = true;
    if (x.atLeast(DwgVersion::R2007)) {
        units = r.BS();
        explodable = r.B();
        scaling = r.RC();
    }

    x.out.more().blockBegin = x.H();
    if (x.atLeast(DwgVersion::R2004)) {
        for (std::uint32_t i = 0; i < owned; ++i) x.out.more().owned.push_back(x.H());
    } else if (!xref && !overlaid) {
        x.H();
        x.H();
    }
    x.out.more().blockEnd = x.H();
    for (std::uint32_t i = 0; i < inserts; ++i) x.H();
    const std::uint64_t layout = x.atLeast(DwgVersion::R2000) ? x.H() : 0;

    WriteRecordStart(x, "BLOCK_RECORD", "AcDbBlockTableRecord", h, false);
    DxfGroupWriter& w = x.w;
    w.handle(340, layout);
    if (!preview.empty()) w.binary(310, reinterpret_cast<const std::uint8_t*>(preview.data()), preview.size());
    w.integer(70, units);
    w.integer(280, explodable ? 1 : 0);
    w.integer(281, scaling);

    DxfGroupWriter tail(x.out.more().blockGroups);
    tail.text(2, h.name);
    tail.integer(70, blockFlags | (h.flags & 16));
    tail.point(10, base.x, base.y, base.z);
    tail.text(3, h.name);
    tail.text(1, xrefPath);
    if (!description.empty()) tail.text(4, description);
    return true;
}

bool DecodeView(Decoding& x) {
    NamedOnly(x, "VIEW", "AcDbViewTableRecord");
    return true;
}

bool DecodeUcs(Decoding& x) {
    NamedOnly(x, "UCS", "AcDbUCSTableRecord");
    return true;
}

// The view is what a drawing opens on; without it the active viewport reads as a unit square at
// the origin and views and vector exports of the drawing show nearly nothing.
bool DecodeVport(Decoding& x) {
    DwgBitReader& r = x.d();
    RecordHead h = ReadRecordHead(x);
    const double height = r.BD();
    const double width = r.BD();
    const DwgPoint2 centre = r.RD2();
    const DwgPoint3 target = r.BD3();
    const DwgPoint3 direction = r.BD3();
    const double twist = r.BD();
    const double lens = r.BD();
    const double front = r.BD();
    const double back = r.BD();
    int mode = 0;
    for (int bit = 0; bit < 4; ++bit) mode |= r.B() << bit;
    int renderMode = 0;
    if (x.atLeast(DwgVersion::R2000)) renderMode = r.RC();
    if (x.atLeast(DwgVersion::R2007)) {
        r.B();   // default lighting on
        r.RC();  // default lighting type
        r.BD();  // brightness
        r.BD();  // contrast
        x.CMC();  // ambient colour
    }
    const DwgPoint2 lowerLeft = r.RD2();
    const DwgPoint2 upperRight = r.RD2();

    WriteRecordStart(x, "VPORT", "AcDbViewportTableRecord", h);
    DxfGroupWriter& w = x.w;
    w.point2(10, lowerLeft.x, lowerLeft.y);
    w.point2(11, upperRight.x, upperRight.y);
    w.point2(12, centre.x, centre.y);
    w.point(16, direction.x, direction.y, direction.z);
    w.point(17, target.x, target.y, target.z);
    w.real(40, height);
    w.real(41, height != 0 ? width / height : 1.0);
    w.real(42, lens);
    w.real(43, front);
    w.real(44, back);
    w.real(51, Decoding::Degrees(twist));
    w.integer(71, mode);
    w.integer(281, renderMode);
    return true;
}

bool DecodeDimstyle(Decoding& x) {
    NamedOnly(x, "DIMSTYLE", "AcDbDimStyleTableRecord");
    return true;
}

}  // namespace dwgio
