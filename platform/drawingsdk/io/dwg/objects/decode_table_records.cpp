// Table records (layers, text styles, linetypes, application names, block records, saved views,
// coordinate systems, viewports and dimension styles) in DWG bit order, written as their DXF groups.
#include <type_traits>

#include "platform/drawingsdk/db/db_symbol_tables.h"
#include "platform/drawingsdk/io/dwg/objects/color_name.h"
#include "platform/drawingsdk/io/dwg/objects/decode_state.h"
#include "platform/drawingsdk/io/dwg/objects/decode_helpers.h"
#include "platform/drawingsdk/io/dwg/objects/kind_codecs.h"
#include "platform/drawingsdk/io/dwg/objects/table_fields.h"
#include "platform/drawingsdk/io/dwg/objects/visual_style_fields.h"
#include "platform/drawingsdk/io/dwg/sections/header_variables.h"

namespace dwgio {
namespace {

// Turns the symbol table records of a drawing into DXF groups, one Decode function per record
// kind. Each of them takes the shared start of the record with ReadRecordHead, reads the fields
// its version holds, and calls WriteRecordStart before its own groups reach x.w. Views, viewports
// and coordinate systems share small readers and writers for the runs they have in common. Reads
// use up the object's streams in sequence, so a value nobody needs is still read, and a version
// test around a read is part of the layout. Flag bits found on the way gather in RecordHead and
// must be complete when the record's start is written.
struct RecordHead {
    std::wstring name;
    // DXF flag bits: the head sets 16 for a record of an external reference, and callers add their
    // own bits.
    int flags = 0;
};

// Must be the first read of a record. It also registers the kind and the stored name on the
// output, so a caller that changes the name later relies on WriteRecordStart to store it again.
RecordHead ReadRecordHead(Decoding& x) {
    DwgBitReader& r = x.d();
    RecordHead h;
    h.name = x.T();
    // The referenced flag (64) is left out as DXF files leave it out; AC1021+ no longer store it.
    if (x.atLeast(DwgVersion::R2007)) {
        // 0, or 256 for a record of an external reference
        if (r.BS() == 256) h.flags |= 16;
    } else {
        // These two values are dropped, but skipping the reads would make the external reference
        // bit come from the wrong place.
        r.B();   // referenced
        r.BS();  // xref index
        if (r.B()) h.flags |= 16;
    }
    // Dropped too; without this read the caller's first handle, such as a layer's plot style,
    // would be this one.
    x.H();  // the external reference's block, for records from xrefs
    x.out.more().name = h.name;
    x.out.kind = ObjectKind::TableRecord;
    return h;
}

// Block records keep their flags with the BLOCK entity instead.
template <class Record>
void WriteRecordStart(Decoding& x, const char* type, const char* subclass, const RecordHead& h) {
    // Set a second time because DecodeBlockRecord may have replaced the name since ReadRecordHead
    // stored it.
    x.out.more().name = h.name;  // as the DXF reader's table will know it
    x.WriteObjectStart(type, x.out.owner());
    x.w.ascii(100, "AcDbSymbolTableRecord");
    x.w.ascii(100, subclass);
    // The group code is looked up by field name in the record type's field table, so the type
    // given as template argument decides which code the name gets.
    x.w.text(Field<Record, "name">.code, h.name);
    if constexpr (!std::is_same_v<Record, OdDbBlockTableRecord>) x.w.integer(Field<Record, "flags">.code, h.flags);
}

// The default lighting of views and viewports (AC1021+).
struct Lighting {
    bool defaultLights = true;
    int type = 1;
    double brightness = 0, contrast = 0;
    DwgColor ambient;
    // Brings both forms of a colour, word or plain index, to one word, so that comparing and
    // writing need no second case.
    std::uint32_t AmbientWord() const { return ambient.hasRgb ? ambient.rgb : ColorWordOfIndex(ambient.index); }
    // The comparison is exact, and one setting away from its default is enough for the whole
    // lighting to count as changed. DecodeView asks this from R2007 on, when the fields have been
    // read.
    bool IsDefault() const {
        return defaultLights && type == 1 && brightness == 0 && contrast == 0 && AmbientWord() == kDefaultAmbient;
    }
    // The high byte C2 marks a true colour; red, green and blue are 0x33 each, 51 of 255.
    static constexpr std::uint32_t kDefaultAmbient = 0xC2333333u;  // a dark grey
};

// Lens, clip distances, view mode bits, render mode and the default lighting: the same run in
// saved views and viewport records.
struct ViewOptics {
    // Initial values stand for what a version does not store: before R2000 the render mode stays
    // 0, and before R2007 the lighting stays as constructed.
    double lens = 50, front = 0, back = 0;
    int mode = 0, renderMode = 0;
    Lighting lighting;
};

// What a saved view and a viewport record start with: the view's size, centre, target, direction
// and twist, then its optics.
struct ViewHead {
    // Height comes before width in the record, the reverse of the usual order.
    double height = 1, width = 1;
    DwgPoint2 centre;
    DwgPoint3 target, direction{0, 0, 1};
    double twist = 0;
    ViewOptics optics;
};

ViewOptics ReadViewOptics(Decoding& x);

// Serves DecodeView and DecodeVport alike, so a change in the order of reads here affects both
// record kinds.
ViewHead ReadViewHead(Decoding& x) {
    DwgBitReader& r = x.d();
    ViewHead v;
    v.height = r.BD();
    v.width = r.BD();
    v.centre = r.RD2();
    v.target = r.BD3();
    v.direction = r.BD3();
    v.twist = r.BD();
    v.optics = ReadViewOptics(x);
    return v;
}

// Leaves the reader at the field after the optics, which differs by record: a paper space bit in
// saved views, the lower left corner in viewports.
ViewOptics ReadViewOptics(Decoding& x) {
    DwgBitReader& r = x.d();
    ViewOptics o;
    o.lens = r.BD();
    o.front = r.BD();
    o.back = r.BD();
    // perspective, front and back clipping as DXF has them; the fourth bit clips in front at the
    // eye, where DXF sets 16 when the front clip is not at the eye
    for (int bit = 0; bit < 3; ++bit) o.mode |= r.B() << bit;
    // This bit is stored the other way round. Stored bits 1, 0, 0, 0 give mode 1 | 16 = 17, while
    // 1, 0, 0, 1 give 1.
    if (!r.B()) o.mode |= 16;
    if (x.atLeast(DwgVersion::R2000)) o.renderMode = r.RC();
    if (x.atLeast(DwgVersion::R2007)) {
        o.lighting.defaultLights = r.B();
        o.lighting.type = r.RC();
        o.lighting.brightness = r.BD();
        o.lighting.contrast = r.BD();
        o.lighting.ambient = x.CMC();
    }
    return o;
}

// The record type is a template argument because the three codes come from that type's own field
// table.
template <class View>
void WriteLensAndClips(DxfGroupWriter& w, const ViewOptics& o) {
    w.real(Field<View, "focal_length">.code, o.lens);
    w.real(Field<View, "front_clipping">.code, o.front);
    w.real(Field<View, "back_clipping">.code, o.back);
}

// Writes whatever it is given; leaving out default lighting is the caller's decision.
void WriteLighting(DxfGroupWriter& w, const Lighting& l) {
    w.integer(292, l.defaultLights ? 1 : 0);
    w.integer(282, l.type);
    w.real(141, l.brightness);
    w.real(142, l.contrast);
    const std::uint32_t ambient = l.AmbientWord();
    w.integer(63, IndexOfColorWord(ambient));
    // The index in group 63 cannot carry an exact colour, so a true colour is added as 24 bits:
    // 0xC2333333 gives 0x333333, or 3355443.
    if ((ambient >> 24) == 0xC2) w.integer(421, ambient & 0xFFFFFF);
}

// A coordinate system kept with a view or viewport (AC1015+).
struct UcsAxes {
    // The axes start as the world's X and Y, so a system that was not read still has usable
    // directions.
    DwgPoint3 origin, xAxis{1, 0, 0}, yAxis{0, 1, 0};
    double elevation = 0;
    int orthographicType = 0;
};

// Saved views call this when their own bit says a system follows; viewports hold one in every file
// from R2000 on.
UcsAxes ReadUcsAxes(Decoding& x) {
    DwgBitReader& r = x.d();
    UcsAxes u;
    u.origin = r.BD3();
    u.xAxis = r.BD3();
    u.yAxis = r.BD3();
    u.elevation = r.BD();
    u.orthographicType = r.BS();
    return u;
}

// The type is written before the elevation, although the record stores them the other way round.
// DecodeUcs does not use this, as its origin and axes have other codes.
void WriteUcsAxes(DxfGroupWriter& w, const UcsAxes& u) {
    WritePoint(w, 110, u.origin);
    WritePoint(w, 111, u.xAxis);
    WritePoint(w, 112, u.yAxis);
    w.integer(79, u.orthographicType);
    w.real(146, u.elevation);
}

// Background, visual style and sun of views and viewports (AC1021+).
struct ViewLinks {
    std::uint64_t background = 0, visualStyle = 0, sun = 0;
};

// Both callers must read these three handles before those of the coordinate systems, which follow
// them in the handle order.
ViewLinks ReadViewLinks(Decoding& x) {
    ViewLinks l;
    l.background = x.H();
    l.visualStyle = x.H();
    l.sun = x.H();
    return l;
}

// Null handles give no group, so a caller may pass the untouched default for versions that have no
// links.
void WriteViewLinks(DxfGroupWriter& w, const ViewLinks& l) {
    if (l.background != 0) w.handle(332, l.background);
    if (l.visualStyle != 0) w.handle(348, l.visualStyle);
    if (l.sun != 0) w.handle(361, l.sun);
}

}  // namespace

// Whatever the version, the switches are brought into one word in the R2000 layout: 1 frozen, 2
// off, 4 frozen in new viewports, 8 locked, 16 plotted, and the lineweight's index in the five
// bits above. The code after the reads then needs no version tests for them.
bool DecodeLayer(Decoding& x) {
    DwgBitReader& r = x.d();
    RecordHead h = ReadRecordHead(x);
    // R13 and R14 keep the switches as single bits, with "off" in the colour's sign; later files
    // pack them with the lineweight (which R14 lacks: by default then).
    int values = 31 << 5 | 16;
    // The starting value 31 << 5 | 16 is 1008: plotted, with lineweight index 31, which the table
    // below turns into -3, the default weight. From R2000 on the stored word replaces it whole.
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
    // The handles come as plot style, material, linetype. The version tests on the first two keep
    // the linetype from being taken from another handle's place.
    const std::uint64_t plotStyle = x.atLeast(DwgVersion::R2000) ? x.H() : 0;
    std::uint64_t material = 0;
    if (x.atLeast(DwgVersion::R2007)) material = x.H();
    const std::uint64_t linetype = x.H();
    // DXF numbers these bits differently: frozen, frozen in new viewports and locked are 1, 4 and
    // 8 here but 1, 2 and 4 there, so 13 becomes 7.
    if (values & 1) h.flags |= 1;
    if (values & 4) h.flags |= 2;
    if (values & 8) h.flags |= 4;
    // Five bits choose the entry, so all 32 must exist. Weights are in hundredths of a millimetre;
    // -1 is by layer, -2 by block and -3 the default, which also fills the unused places 24 to 28.
    static const std::int16_t kWeights[32] = {0,  5,   9,   13,  15,  18,  20,  25,  30, 35, 40, 50, 53, 60, 70, 80,
                                              90, 100, 106, 120, 140, 158, 200, 211, -3, -3, -3, -3, -3, -1, -2, -3};
    WriteRecordStart<OdDbLayerTableRecord>(x, "LAYER", "AcDbLayerTableRecord", h);
    DxfGroupWriter& w = x.w;
    // From AC1018 on the colour word says the index; the short before it is then 0.
    const int index = ColorIndexOf(color) == 0 ? 7 : ColorIndexOf(color);
    // DXF shows a layer that is off by a negative colour. Taking the absolute value first keeps an
    // index that is already negative from turning positive under the minus sign.
    w.integer(62, (values & 2) ? -std::abs(index) : std::abs(index));
    if (color.hasRgb && (color.rgb >> 24) == 0xC2) w.integer(420, color.rgb & 0xFFFFFF);
    if (const std::wstring name = ColorNameText(color); !name.empty()) w.text(430, name);
    using L = OdDbLayerTableRecord;
    // A linetype handle the context has no name for, null included, falls back to Continuous, so
    // the group is never missing.
    const int linetypeCode = Field<L, "linetype">.code;
    if (const std::wstring* n = x.ctx.NameOf(linetype))
        w.text(linetypeCode, *n);
    else
        w.ascii(linetypeCode, "Continuous");
    // Plotting is the DXF default, so the group appears just for layers that do not plot.
    if (!(values & 16)) w.integer(290, 0);
    // For example 240 is 7 << 5 | 16: entry 7 gives 25, a line of 0.25 mm.
    w.integer(Field<L, "lineweight">.code, kWeights[(values >> 5) & 31]);
    if (plotStyle != 0) w.handle(Field<L, "plotstyle_handle">.code, plotStyle);
    if (material != 0) w.handle(Field<L, "material_handle">.code, material);
    return true;
}

bool DecodeLinetype(Decoding& x) {
    DwgBitReader& r = x.d();
    RecordHead h = ReadRecordHead(x);
    const std::wstring description = x.T();
    const double length = r.BD();
    const int alignment = r.RC();
    // The count is a single byte, so the list cannot exceed 255 entries and needs no check against
    // the remaining data.
    const int dashes = r.RC();
    struct Dash {
        double length, xOffset, yOffset, scale, rotation;
        int shape, flags;
    };
    std::vector<Dash> list(dashes);
    // The encodings are mixed: the two offsets are raw doubles, while length, scale and rotation
    // are in the compressed form. Reading one as the other would shift everything after it.
    for (auto& d : list) {
        d.length = r.BD();
        d.shape = r.BS();
        d.xOffset = r.RD();
        d.yOffset = r.RD();
        d.scale = r.BD();
        d.rotation = r.BD();
        d.flags = r.BS();
    }
    WriteRecordStart<OdDbLinetypeTableRecord>(x, "LTYPE", "AcDbLinetypeTableRecord", h);
    DxfGroupWriter& w = x.w;
    using L = OdDbLinetypeTableRecord;
    w.text(Field<L, "description">.code, description);
    w.integer(Field<L, "alignment">.code, alignment);
    w.integer(73, dashes);
    w.real(Field<L, "total_pattern_length">.code, length);
    for (const auto& d : list) {
        w.real(49, d.length);
        w.integer(74, d.flags);
        // Bit 2 marks a dash with text and bit 4 one with a shape; a plain dash or gap has just
        // its length and flags.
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
    // Both bits must be in the flags before WriteRecordStart writes them.
    if (r.B()) h.flags |= 1;  // shape file
    if (r.B()) h.flags |= 4;  // vertical
    // Initialisers in one declaration run from left to right, so the values are read in stored
    // order. As arguments of a single function call they would have no such guarantee.
    const double fixedHeight = r.BD(), width = r.BD(), oblique = r.BD();
    const int generation = r.RC();
    const double lastHeight = r.BD();
    const std::wstring font = x.T(), bigFont = x.T();
    WriteRecordStart<OdDbTextStyleTableRecord>(x, "STYLE", "AcDbTextStyleTableRecord", h);
    DxfGroupWriter& w = x.w;
    using S = OdDbTextStyleTableRecord;
    w.real(Field<S, "height">.code, fixedHeight);
    w.real(Field<S, "width">.code, width);
    // Angles are stored in radians, and DXF wants degrees.
    w.real(Field<S, "oblique">.code, Decoding::Degrees(oblique));
    w.integer(Field<S, "generation_flags">.code, generation);
    w.real(Field<S, "last_height">.code, lastHeight);
    w.text(Field<S, "font">.code, font);
    w.text(Field<S, "bigfont">.code, bigFont);
    return true;
}

bool DecodeAppid(Decoding& x) {
    RecordHead h = ReadRecordHead(x);
    WriteRecordStart<OdDbRegAppTableRecord>(x, "APPID", "AcDbRegAppTableRecord", h);
    return true;
}

// Fills two outputs: the BLOCK_RECORD groups go to x.w, and the groups for the BLOCK entity, which
// carries the flags, base point and path, go to blockGroups.
bool DecodeBlockRecord(Decoding& x) {
    DwgBitReader& r = x.d();
    RecordHead h = ReadRecordHead(x);
    // A name the context holds for this handle replaces the stored one, in the record and in the
    // BLOCK groups alike, so that both agree.
    if (const std::wstring* unique = x.ctx.NameOf(x.s.handle)) h.name = *unique;
    int blockFlags = 0;
    if (r.B()) blockFlags |= 1;
    const bool hasAttributes = r.B();
    if (hasAttributes) blockFlags |= 2;
    const bool xref = r.B();
    if (xref) blockFlags |= 4;
    const bool overlaid = r.B();
    if (overlaid) blockFlags |= 8;
    // The version test has to stand first: it keeps the bit from being read in older files, which
    // do not store it.
    if (x.atLeast(DwgVersion::R2000) && r.B()) blockFlags |= 32;  // loaded xref... kept as resolved
    // Blocks of external references list no entities of their own: from AC1018 on they hold no
    // count of them, as earlier ones hold no first and last entity (below).
    std::uint32_t owned = 0;
    if (x.atLeast(DwgVersion::R2004) && !xref && !overlaid) {
        owned = static_cast<std::uint32_t>(r.BL());
        // Checked here because the count drives a loop of handle reads further down.
        CheckCount(x, owned, 8, CountedIn::AnyStream);
    }
    const DwgPoint3 base = r.BD3();
    const std::wstring xrefPath = x.T();
    std::uint32_t inserts = 0;
    std::wstring description;
    std::string preview;
    if (x.atLeast(DwgVersion::R2000)) {
        // The insert count is stored as a run of nonzero bytes closed by a zero: 1, 1, 0 means two
        // inserts. The limit of 1 << 24, about 16.8 million, stops a run that damaged data would
        // keep going.
        for (;;) {
            if (r.RC() == 0) break;
            ++inserts;
            if (inserts > 1u << 24) Fail("a block's insert count is damaged");
        }
        description = x.T();
        const std::uint32_t previewSize = static_cast<std::uint32_t>(r.BL());
        // The remaining length is in bits, hence the division. A negative size has become a huge
        // unsigned one by the cast, so this test refuses it too.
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

    // The handles follow in a fixed order: block begin, contents, block end, inserts, layout.
    x.out.more().blockBegin = x.H();
    if (x.atLeast(DwgVersion::R2004)) {
        for (std::uint32_t i = 0; i < owned; ++i) x.out.more().owned.push_back(x.H());
    } else if (!xref && !overlaid) {
        // Older files name just the first and last entity here; both are passed over and the owned
        // list stays empty.
        x.H();
        x.H();
    }
    x.out.more().blockEnd = x.H();
    // Not kept, but they stand before the layout handle, so as many must be read as were counted
    // above.
    for (std::uint32_t i = 0; i < inserts; ++i) x.H();
    const std::uint64_t layout = x.atLeast(DwgVersion::R2000) ? x.H() : 0;

    WriteRecordStart<OdDbBlockTableRecord>(x, "BLOCK_RECORD", "AcDbBlockTableRecord", h);
    DxfGroupWriter& w = x.w;
    using B = OdDbBlockTableRecord;
    w.handle(Field<B, "layout">.code, layout);
    if (!preview.empty()) w.binary(310, reinterpret_cast<const std::uint8_t*>(preview.data()), preview.size());
    w.integer(Field<B, "units">.code, units);
    w.integer(Field<B, "explode">.code, explodable ? 1 : 0);
    w.integer(Field<B, "scale">.code, scaling);

    DxfGroupWriter tail(x.out.more().blockGroups);
    tail.text(2, h.name);
    // For example an anonymous block (1) with attributes (2) from an external reference (16) gets
    // 19.
    tail.integer(70, blockFlags | (h.flags & 16));
    tail.point(10, base.x, base.y, base.z);
    tail.text(3, h.name);
    tail.text(1, xrefPath);
    if (!description.empty()) tail.text(4, description);
    return true;
}

bool DecodeView(Decoding& x) {
    DwgBitReader& r = x.d();
    RecordHead h = ReadRecordHead(x);
    const ViewHead view = ReadViewHead(x);
    const ViewOptics& optics = view.optics;
    if (r.B()) h.flags |= 1;  // a paper space view
    // This one bit governs the axes here, the two handles below and the groups written later; all
    // three must test it alike.
    const bool hasUcs = x.atLeast(DwgVersion::R2000) && r.B();
    UcsAxes ucs;
    if (hasUcs) ucs = ReadUcsAxes(x);
    const bool cameraPlottable = x.atLeast(DwgVersion::R2007) && r.B();
    ViewLinks links;
    if (x.atLeast(DwgVersion::R2007)) links = ReadViewLinks(x);
    std::uint64_t baseUcs = 0, namedUcs = 0;
    if (hasUcs) {
        // Base first, then named: the reverse of the order in viewport records.
        baseUcs = x.H();
        namedUcs = x.H();
    }
    const std::uint64_t liveSection = x.atLeast(DwgVersion::R2007) ? x.H() : 0;

    WriteRecordStart<OdDbViewTableRecord>(x, "VIEW", "AcDbViewTableRecord", h);
    DxfGroupWriter& w = x.w;
    using V = OdDbViewTableRecord;
    w.real(Field<V, "height">.code, view.height);
    w.point2(Field<V, "center">.code, view.centre.x, view.centre.y);
    w.real(Field<V, "width">.code, view.width);
    WritePoint(w, Field<V, "direction">.code, view.direction);
    WritePoint(w, Field<V, "target">.code, view.target);
    WriteLensAndClips<V>(w, optics);
    w.real(Field<V, "view_twist">.code, Decoding::Degrees(view.twist));
    w.integer(Field<V, "view_mode">.code, optics.mode);
    w.integer(281, optics.renderMode);
    if (x.atLeast(DwgVersion::R2000)) w.integer(72, hasUcs ? 1 : 0);
    if (hasUcs) WriteUcsAxes(w, ucs);
    if (x.atLeast(DwgVersion::R2007)) w.integer(73, cameraPlottable ? 1 : 0);
    WriteViewLinks(w, links);
    if (baseUcs != 0) w.handle(346, baseUcs);
    if (namedUcs != 0) w.handle(345, namedUcs);
    if (liveSection != 0) w.handle(334, liveSection);
    // Saved views keep the default lighting too, but only settings away from it are DXF groups.
    if (x.atLeast(DwgVersion::R2007) && !optics.lighting.IsDefault()) WriteLighting(w, optics.lighting);
    return true;
}

bool DecodeUcs(Decoding& x) {
    DwgBitReader& r = x.d();
    RecordHead h = ReadRecordHead(x);
    const DwgPoint3 origin = r.BD3();
    const DwgPoint3 xAxis = r.BD3();
    const DwgPoint3 yAxis = r.BD3();
    double elevation = 0;
    int orthographicType = 0;
    struct OrthographicOrigin {
        int type;
        DwgPoint3 origin;
    };
    std::vector<OrthographicOrigin> origins;
    std::uint64_t baseUcs = 0;
    if (x.atLeast(DwgVersion::R2000)) {
        elevation = r.BD();
        orthographicType = r.BS();
        // The count is signed as read but meant as unsigned: a stored -1 stands for 65535. The
        // check and the loop use the same cast, so that they agree on the number.
        const int count = r.BS();
        CheckCount(x, static_cast<std::uint16_t>(count), 8, CountedIn::Data);
        for (int i = 0; i < static_cast<std::uint16_t>(count); ++i) {
            OrthographicOrigin o;
            o.type = r.BS();
            o.origin = r.BD3();
            origins.push_back(o);
        }
        baseUcs = x.H();
        x.H();  // the named UCS: not a DXF group
    }
    WriteRecordStart<OdDbUCSTableRecord>(x, "UCS", "AcDbUCSTableRecord", h);
    DxfGroupWriter& w = x.w;
    using U = OdDbUCSTableRecord;
    WritePoint(w, Field<U, "origin">.code, origin);
    WritePoint(w, Field<U, "xaxis">.code, xAxis);
    WritePoint(w, Field<U, "yaxis">.code, yAxis);
    // Written for every version; files before R2000 store neither value and give 0 for both.
    w.integer(79, orthographicType);
    w.real(146, elevation);
    if (baseUcs != 0) w.handle(346, baseUcs);
    // The two groups repeat as pairs, so each type has to come directly before the origin it
    // belongs to.
    for (const OrthographicOrigin& o : origins) {
        w.integer(71, o.type);
        WritePoint(w, 13, o.origin);
    }
    return true;
}

// The view is what a drawing opens on; without it the active viewport reads as a unit square at
// the origin and views and vector exports of the drawing show nearly nothing.
bool DecodeVport(Decoding& x) {
    DwgBitReader& r = x.d();
    RecordHead h = ReadRecordHead(x);
    // Kept changeable, unlike in DecodeView, because one more mode bit is read after the corners
    // and added to the optics.
    ViewHead view = ReadViewHead(x);
    ViewOptics& optics = view.optics;
    const DwgPoint2 lowerLeft = r.RD2();
    const DwgPoint2 upperRight = r.RD2();
    if (r.B()) optics.mode |= 8;  // the view follows the coordinate system
    const int circleZoom = r.BS();
    const bool fastZoom = r.B();
    const unsigned ucsIcon = r.BB();
    const bool gridOn = r.B();
    const DwgPoint2 gridSpacing = r.RD2();
    const bool snapOn = r.B();
    const bool snapStyle = r.B();
    const int snapIsopair = r.BS();
    const double snapRotation = r.BD();
    const DwgPoint2 snapBase = r.RD2();
    const DwgPoint2 snapSpacing = r.RD2();
    bool ucsPerViewport = true;
    UcsAxes ucs;
    int gridFlags = 0, gridMajor = 0;
    if (x.atLeast(DwgVersion::R2000)) {
        // Dropped, but it stands before the per-viewport bit and has to be used up.
        r.B();
        ucsPerViewport = r.B();
        ucs = ReadUcsAxes(x);
    }
    if (x.atLeast(DwgVersion::R2007)) {
        gridFlags = r.BS();
        gridMajor = r.BS();
    }
    ViewLinks links;
    if (x.atLeast(DwgVersion::R2007)) links = ReadViewLinks(x);
    std::uint64_t namedUcs = 0, baseUcs = 0;
    if (x.atLeast(DwgVersion::R2000)) {
        // Named first, then base: swapping them would put each handle under the other's group
        // code.
        namedUcs = x.H();
        baseUcs = x.H();
    }

    WriteRecordStart<OdDbViewportTableRecord>(x, "VPORT", "AcDbViewportTableRecord", h);
    DxfGroupWriter& w = x.w;
    using V = OdDbViewportTableRecord;
    w.point2(Field<V, "lower_left">.code, lowerLeft.x, lowerLeft.y);
    w.point2(Field<V, "upper_right">.code, upperRight.x, upperRight.y);
    w.point2(Field<V, "center">.code, view.centre.x, view.centre.y);
    w.point2(Field<V, "snap_base">.code, snapBase.x, snapBase.y);
    w.point2(Field<V, "snap_spacing">.code, snapSpacing.x, snapSpacing.y);
    w.point2(Field<V, "grid_spacing">.code, gridSpacing.x, gridSpacing.y);
    WritePoint(w, Field<V, "direction">.code, view.direction);
    WritePoint(w, Field<V, "target">.code, view.target);
    w.real(Field<V, "height">.code, view.height);
    // DXF holds height and aspect ratio instead of a width: 16 by 10 gives 1.6. A height of zero
    // gives 1 and avoids the division.
    w.real(Field<V, "aspect_ratio">.code, view.height != 0 ? view.width / view.height : 1.0);
    WriteLensAndClips<V>(w, optics);
    w.real(Field<V, "snap_rotation">.code, Decoding::Degrees(snapRotation));
    w.real(Field<V, "view_twist">.code, Decoding::Degrees(view.twist));
    w.integer(71, optics.mode);
    w.integer(72, circleZoom);
    w.integer(73, fastZoom ? 1 : 0);
    w.integer(74, ucsIcon);
    // Snap goes before grid here, although the record stores the grid bit first.
    w.integer(75, snapOn ? 1 : 0);
    w.integer(76, gridOn ? 1 : 0);
    w.integer(77, snapStyle ? 1 : 0);
    w.integer(78, snapIsopair);
    w.integer(281, optics.renderMode);
    if (x.atLeast(DwgVersion::R2000)) {
        w.integer(65, ucsPerViewport ? 1 : 0);
        WriteUcsAxes(w, ucs);
    }
    if (namedUcs != 0) w.handle(345, namedUcs);
    if (baseUcs != 0) w.handle(346, baseUcs);
    WriteViewLinks(w, links);
    if (x.atLeast(DwgVersion::R2007)) {
        w.integer(60, gridFlags);
        w.integer(61, gridMajor);
        // Unlike saved views, viewports get their lighting written even when it is the default.
        WriteLighting(w, optics.lighting);
    }
    return true;
}

// A style's dimension variables are the header's, in the header's order, under the record's own
// group codes; like the DXF form, only values away from the defaults become groups.
bool DecodeDimstyle(Decoding& x) {
    DwgBitReader& r = x.d();
    RecordHead h = ReadRecordHead(x);
    // Values are collected apart while reading and joined to the record after its start has been
    // written.
    std::string groups;
    DxfGroupWriter values(groups);
    // Turns true at $DIMPOST; with the break at $DIMLWE it cuts the dimension variables out of the
    // header's whole list, both ends included.
    bool inRange = false;
    for (const HeaderVariable& v : HeaderVariables()) {
        // Entries without a name count as empty text; inside the range they are still read, since
        // they take up room in the record.
        const std::string_view name = v.name() ? v.name() : "";
        if (name == "$DIMPOST") inRange = true;
        if (!inRange) continue;
        if (x.version() >= v.from && x.version() <= v.to) {
            const int code = v.dimStyleCode();
            // Code 0 means the variable has no group in a style. The argument has been read by the
            // time this runs, so the reader moves on even when nothing is written.
            const auto integer = [&](std::int64_t value) {
                if (code != 0 && value != static_cast<std::int64_t>(v.value())) values.integer(code, value);
            };
            switch (v.type) {
                case HeaderType::B: integer(r.B() ? 1 : 0); break;
                case HeaderType::BS: integer(r.BS()); break;
                case HeaderType::RC: integer(r.RC()); break;
                // Just the colour's index is kept, so two colours with the same index count as
                // equal when compared with the default.
                case HeaderType::CMC: integer(ColorIndexOf(x.CMC())); break;
                case HeaderType::BD: {
                    const double value = r.BD();
                    if (code != 0 && value != v.value()) values.real(code, value);
                    break;
                }
                case HeaderType::TV: {
                    // Codes from 340 on hold handles, so a text under such a code is read but not
                    // written.
                    const std::wstring text = x.T();
                    // Before R2000 the arrow blocks are named here; their references came later.
                    if (code != 0 && code < 340 && !text.empty()) values.text(code, text);
                    break;
                }
                case HeaderType::H: {
                    const std::uint64_t handle = x.H();
                    if (handle != 0) values.handle(code, handle);
                    break;
                }
                // The size of an unknown kind cannot be told, so reading on would misplace every
                // later value.
                default: Fail("a dimension style holds a value of an unexpected kind");
            }
        }
        // Tested outside the version check, so the loop ends here even in a version that does not
        // store this variable.
        if (name == "$DIMLWE") break;
    }
    WriteRecordStart<OdDbDimStyleTableRecord>(x, "DIMSTYLE", "AcDbDimStyleTableRecord", h);
    // The collected groups are already encoded by the same kind of writer, so they can be appended
    // as they are.
    x.w.buffer() += groups;
    return true;
}

}  // namespace dwgio
