// Table controls, table records and the non-graphical objects, in DWG bit order, written as
// their DXF groups.
#include "platform/drawingsdk/io/dwg/objects/decode_state.h"
#include "platform/drawingsdk/io/dwg/objects/dwg_kinds.h"
#include "platform/drawingsdk/io/dwg/objects/kind_codecs.h"
#include "platform/drawingsdk/io/common/dwg_read_error.h"

namespace dwgio {
namespace {

// An element may lie in the data, handle or string stream, so the limit is taken from the bits
// left in all three together. With 800 bits left and 8 bits each, 101 elements pass and 102 fail.
// A minimum of 0 is treated as 1 to keep the division valid. Call it before sizing a container or
// looping by a count from the file.
void CheckCount(Decoding& x, std::uint64_t count, std::size_t minBitsEach) {
    const std::size_t available = x.d().remaining() + x.s.handles.remaining() + x.s.strings.remaining();
    if (count > available / (minBitsEach ? minBitsEach : 1) + 1) Fail("an object's element count is damaged");
}

void TableControl(Decoding& x, const TableControlKind& c) {
    DwgBitReader& r = x.d();
    // A negative BL becomes at least 2147483648 in the unsigned type, so CheckCount's upper limit
    // deals with it and no separate test for the sign is needed. The other counts in this file are
    // read in the same way.
    const std::uint32_t count = static_cast<std::uint32_t>(r.BL());
    CheckCount(x, count, 8);
    for (std::uint32_t i = 0; i < count; ++i) {
        const std::uint64_t h = x.H();
        // Null handles are dropped, so the owned list, and the size written from it in group 70,
        // can be smaller than the stored count.
        if (h != 0) x.out.more().owned.push_back(h);
    }
    x.out.kind = ObjectKind::TableControl;
    x.out.more().tableName = c.table;
    // The TABLE head is written with its name first, as DXF has it.
    DxfGroupWriter& w = x.w;
    w.ascii(0, "TABLE");
    w.ascii(2, c.table);
    w.handle(5, x.out.handle);
    if (x.xdictionary != 0) {
        w.ascii(102, "{ACAD_XDICTIONARY");
        w.handle(360, x.xdictionary);
        w.ascii(102, "}");
    }
    w.handle(330, 0);
    w.ascii(100, "AcDbSymbolTable");
    // The size is taken before the two extra handles below are added, so it covers the plain
    // entries alone.
    w.integer(70, static_cast<std::int32_t>(x.out.more().owned.size()));
    if (c.subclass) w.ascii(100, c.subclass);
    if (c.control == kTypeBlockControl || c.control == kTypeLtypeControl) {
        // Model and paper space, or the ByLayer and ByBlock linetypes, follow the entries.
        for (int i = 0; i < 2; ++i) {
            const std::uint64_t h = x.H();
            if (h != 0) x.out.more().owned.push_back(h);
        }
    }
}

struct RecordHead {
    std::wstring name;
    // Holds the DXF group 70 bits. ReadRecordHead sets 64 and 16; the layer and style decoders add
    // their own lower bits before the record is written.
    int flags = 0;
};

RecordHead ReadRecordHead(Decoding& x) {
    DwgBitReader& r = x.d();
    RecordHead h;
    h.name = x.T();
    if (x.atLeast(DwgVersion::R2007)) {
        // 0, or 256 when the xref-dependent bit follows; the referenced flag is no longer stored.
        h.flags |= 64;
        // The && keeps the reads in step: the extra bit is taken from the stream only after a 256.
        // A 256 followed by a set bit gives 64 | 16 = 80.
        if (r.BS() == 256 && r.B()) h.flags |= 16;
    } else {
        if (r.B()) h.flags |= 64;
        r.BS();  // xref index
        if (r.B()) h.flags |= 16;
    }
    // The value is not used, but handles are read in sequence, so skipping this one would give
    // each later H() of the record the wrong handle.
    x.H();  // the external reference's block, for records from xrefs
    x.out.more().name = h.name;
    x.out.kind = ObjectKind::TableRecord;
    return h;
}

void WriteRecordStart(Decoding& x, const char* type, const char* subclass, const RecordHead& h, bool flags = true) {
    // ReadRecordHead has already stored a name, but BlockHeader may have replaced it since, so it
    // is stored again from the head that is being written.
    x.out.more().name = h.name;  // as the DXF reader's table will know it
    x.WriteObjectStart(type, x.out.owner);
    x.w.ascii(100, "AcDbSymbolTableRecord");
    x.w.ascii(100, subclass);
    x.w.text(2, h.name);
    // Block records pass false, because their group 70 carries the insertion units instead of
    // these flags.
    if (flags) x.w.integer(70, h.flags);
}

void Layer(Decoding& x) {
    DwgBitReader& r = x.d();
    RecordHead h = ReadRecordHead(x);
    // R13 and R14 keep the switches as single bits, with "off" in the colour's sign; later files
    // pack them with the lineweight (which R14 lacks: by default then).
    int values = 31 << 5 | 16;
    if (x.atLeast(DwgVersion::R2000)) {
        // One word carries all the switches: 1, 4 and 8 become the DXF flags 1, 2 and 4 below, 2
        // means off, 16 means plotted, and the five bits from 32 up index the lineweight table.
        // The branch for older files builds the same word, so the rest of the function serves
        // both. A frozen R14 layer gets 31 << 5 | 16 | 1 = 1009: flag 1, plotted, and weight index
        // 31.
        values = r.BS();
    } else {
        if (r.B()) values |= 1;
        r.B();  // on: the colour's sign says so
        if (r.B()) values |= 4;
        if (r.B()) values |= 8;
    }
    const DwgColor color = x.CMC();
    // The sign counts as "off" for old files only; from R2000 on, bit 2 of the packed word
    // decides.
    if (!x.atLeast(DwgVersion::R2000) && color.index < 0) values |= 2;
    // The handles must be taken in this order, plot style, material, linetype, although the
    // linetype is the first of them to be written.
    const std::uint64_t plotStyle = x.atLeast(DwgVersion::R2000) ? x.H() : 0;
    std::uint64_t material = 0;
    if (x.atLeast(DwgVersion::R2007)) material = x.H();
    const std::uint64_t linetype = x.H();
    if (values & 1) h.flags |= 1;
    if (values & 4) h.flags |= 2;
    if (values & 8) h.flags |= 4;
    // Has 32 entries so that each value of the five-bit index has one. Index 7 gives 25, and
    // indexes 29 to 31 give the negative codes -1, -2 and -3.
    static const std::int16_t kWeights[32] = {0,  5,   9,   13,  15,  18,  20,  25,  30, 35, 40, 50, 53, 60, 70, 80,
                                              90, 100, 106, 120, 140, 158, 200, 211, -3, -3, -3, -3, -3, -1, -2, -3};
    WriteRecordStart(x, "LAYER", "AcDbLayerTableRecord", h);
    DxfGroupWriter& w = x.w;
    // Group 62 shows "off" by a negative number, which 0 could not do, so index 0 is written as 7.
    // The sign is rebuilt from the packed word: index 3 on a layer that is off becomes -3,
    // whatever sign the stored index had.
    const int index = color.index == 0 ? 7 : color.index;
    w.integer(62, (values & 2) ? -std::abs(index) : std::abs(index));
    // Only a word with 0xC2 in its top byte holds a true colour. The top byte is cut off for group
    // 420: 0xC2FF8000 is written as 0xFF8000, or 16744448.
    if (color.hasRgb && (color.rgb >> 24) == 0xC2) w.integer(420, color.rgb & 0xFFFFFF);
    if (!color.name.empty()) w.text(430, color.name);
    // The name is looked up by handle, so the linetype names must be known to the context before
    // layers are decoded. A handle without a name falls back to Continuous.
    if (const std::wstring* n = x.ctx.NameOf(linetype))
        w.text(6, *n);
    else
        w.ascii(6, "Continuous");
    // Group 290 is written only for a layer that is not plotted; its absence means that the layer
    // is plotted.
    if (!(values & 16)) w.integer(290, 0);
    w.integer(370, kWeights[(values >> 5) & 31]);
    if (plotStyle != 0) w.handle(390, plotStyle);
    if (material != 0) w.handle(347, material);
}

void Linetype(Decoding& x) {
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
    // The number of dashes comes from a single byte, so at most 255 are allocated and no count
    // check is needed.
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
        // Bits 2 and 4 mark a dash with embedded text or a shape. Plain dashes and gaps have only
        // their length and flags written.
        if (d.flags & 6) {
            w.integer(75, d.shape);
            w.handle(340, x.H());
            w.real(46, d.scale);
            w.real(50, Decoding::Degrees(d.rotation));
            w.real(44, d.xOffset);
            w.real(45, d.yOffset);
        }
    }
}

void Style(Decoding& x) {
    DwgBitReader& r = x.d();
    RecordHead h = ReadRecordHead(x);
    if (r.B()) h.flags |= 1;  // shape file
    if (r.B()) h.flags |= 4;  // vertical
    // The initialisers of one declaration run from left to right, so the three values are read in
    // stream order. Moving these reads into the arguments of one call would lose that guarantee.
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
}

void Appid(Decoding& x) {
    RecordHead h = ReadRecordHead(x);
    WriteRecordStart(x, "APPID", "AcDbRegAppTableRecord", h);
}

// Serves the record types that are written with the common head alone: the caller gives the DXF
// type and the subclass marker, and the name and flags come from ReadRecordHead.
void NamedOnly(Decoding& x, const char* type, const char* subclass) {
    RecordHead h = ReadRecordHead(x);
    WriteRecordStart(x, type, subclass, h);
}

void BlockHeader(Decoding& x) {
    DwgBitReader& r = x.d();
    RecordHead h = ReadRecordHead(x);
    // A name the context holds for this handle takes the place of the stored one. It goes into the
    // record and the block groups alike, so that both refer to the block by the same name.
    if (const std::wstring* unique = x.ctx.NameOf(x.out.handle)) h.name = *unique;
    int blockFlags = 0;
    if (r.B()) blockFlags |= 1;
    const bool hasAttributes = r.B();
    if (hasAttributes) blockFlags |= 2;
    const bool xref = r.B();
    if (xref) blockFlags |= 4;
    const bool overlaid = r.B();
    if (overlaid) blockFlags |= 8;
    // The version test must stand first: older files do not have this bit, and the && then leaves
    // the stream untouched.
    if (x.atLeast(DwgVersion::R2000) && r.B()) blockFlags |= 32;  // loaded xref... kept as resolved
    std::uint32_t owned = 0;
    if (x.atLeast(DwgVersion::R2004)) {
        owned = static_cast<std::uint32_t>(r.BL());
        CheckCount(x, owned, 8);
    }
    const DwgPoint3 base = r.BD3();
    const std::wstring xrefPath = x.T();
    std::uint32_t inserts = 0;
    std::wstring description;
    std::string preview;
    if (x.atLeast(DwgVersion::R2000)) {
        // The number of inserts is stored as a run of nonzero bytes ended by a zero byte, so 1, 1,
        // 0 means two. The limit of 16777216 ends a damaged run that does not reach its zero. The
        // count is needed further down, to step over one handle for each insert.
        for (;;) {
            if (r.RC() == 0) break;
            ++inserts;
            if (inserts > 1u << 24) Fail("a block's insert count is damaged");
        }
        description = x.T();
        const std::uint32_t previewSize = static_cast<std::uint32_t>(r.BL());
        // Compares bytes with bytes: 80 bits left allow a preview of 10. Multiplying the size by 8
        // instead could overflow 32 bits and let a huge size through.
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

    // From here on the handles are read in their fixed order: block begin, contents, block end,
    // inserts, layout. A step left out would make the later ones point to the wrong objects.
    x.out.more().blockBegin = x.H();
    if (x.atLeast(DwgVersion::R2004)) {
        // Null handles are kept here, unlike in TableControl, so the list has exactly the stored
        // number of entries.
        for (std::uint32_t i = 0; i < owned; ++i) x.out.more().owned.push_back(x.H());
    } else if (!xref && !overlaid) {
        // Before R2004 two handles stand in place of the owned list, and only for blocks that are
        // neither xrefs nor overlays. They are read past to reach the block end.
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

    // These groups go to a separate buffer in the output object, because they belong to the
    // block's own head and not to the BLOCK_RECORD written above.
    DxfGroupWriter tail(x.out.more().blockGroups);
    tail.text(2, h.name);
    // The xref-dependent bit comes from the record head and the others from the bits read here. A
    // dependent xref block gets 4 | 16 = 20.
    tail.integer(70, blockFlags | (h.flags & 16));
    tail.point(10, base.x, base.y, base.z);
    tail.text(3, h.name);
    tail.text(1, xrefPath);
    if (!description.empty()) tail.text(4, description);
}

void Dictionary(Decoding& x, bool withDefault) {
    DwgBitReader& r = x.d();
    const std::uint32_t count = static_cast<std::uint32_t>(r.BL());
    CheckCount(x, count, 8);
    // R13 stores neither flag and R14 only the hard-owner byte; the dictionary with a default
    // came later and stores both in R14 files too.
    int cloning = 1, hardOwner = 0;
    if (x.atLeast(DwgVersion::R2000) || withDefault) cloning = r.BS();
    if (x.atLeast(DwgVersion::R14) || withDefault) hardOwner = r.RC();
    // All names come first and all handles after them, so the two lists are read whole and then
    // paired by position. The default entry's handle follows the last item and must be read after
    // the loop.
    std::vector<std::wstring> names(count);
    for (auto& n : names) n = x.T();
    std::vector<std::uint64_t> items(count);
    for (auto& h : items) h = x.H();
    std::uint64_t fallback = 0;
    if (withDefault) fallback = x.H();
    x.WriteObjectStart(withDefault ? "ACDBDICTIONARYWDFLT" : "DICTIONARY", x.out.owner);
    DxfGroupWriter& w = x.w;
    w.ascii(100, "AcDbDictionary");
    if (hardOwner) w.integer(280, hardOwner);
    w.integer(281, cloning);
    for (std::uint32_t i = 0; i < count; ++i) {
        w.text(3, names[i]);
        // The owner flag picks the code for each item: 360 for hard ownership, 350 for soft. It
        // therefore has to be known before the first entry is written.
        w.handle(hardOwner ? 360 : 350, items[i]);
    }
    if (withDefault) {
        w.ascii(100, "AcDbDictionaryWithDefault");
        w.handle(340, fallback);
    }
}

void Xrecord(Decoding& x) {
    DwgBitReader& r = x.d();
    const std::uint32_t size = static_cast<std::uint32_t>(r.BL());
    // The size is in bytes and the rest of the stream in bits. The check comes before rawBytes, so
    // a damaged size cannot ask for more than the object holds.
    if (size > r.remaining() / 8) Fail("an xrecord's data is damaged");
    const std::string bytes = r.rawBytes(size);
    int cloning = 1;
    // The cloning flag lies behind the data bytes, although DXF has it first. The bytes are
    // therefore copied out, and parsed only after the flag has been written.
    if (x.atLeast(DwgVersion::R2000)) cloning = r.BS();
    x.WriteObjectStart("XRECORD", x.out.owner);
    DxfGroupWriter& w = x.w;
    w.ascii(100, "AcDbXrecord");
    w.integer(280, cloning);
    DwgBitReader d(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size(), x.version());
    d.setTextDecoder(x.ctx.text);
    // Each item starts with a 16-bit group code, so fewer than 16 bits left cannot hold another
    // item and are ignored. The code alone tells how long the value is; one value read at the
    // wrong width would spoil all the items after it.
    while (d.remaining() >= 16) {
        const int code = d.RS();
        switch (DxfKindOfCode(code)) {
            case DxfValueKind::String: {
                // Codes 320 to 369 are classed as strings but hold handles, stored here as eight
                // raw bytes. They must be split off before a text length is read.
                if (code >= 320 && code <= 369) {
                    w.handle(code, d.RLL());
                } else if (x.atLeast(DwgVersion::R2007)) {
                    // From R2007 on the length counts 16-bit units: a length of 3 takes six bytes.
                    const std::uint16_t length = static_cast<std::uint16_t>(d.RS());
                    std::vector<std::uint16_t> units(length);
                    for (auto& u : units) u = static_cast<std::uint16_t>(d.RS());
                    w.text(code, WideFromUtf16(units.data(), units.size()));
                } else {
                    const std::uint16_t length = static_cast<std::uint16_t>(d.RS());
                    // Older text has one more byte between its length and its characters. It is
                    // not used, but it has to be passed over; the length then counts bytes.
                    d.RC();
                    const std::string raw = d.rawBytes(length);
                    w.text(code, x.ctx.text ? x.ctx.text->Decode(raw) : std::wstring(raw.begin(), raw.end()));
                }
                break;
            }
            case DxfValueKind::Double:
                // Point codes carry three doubles under a single code, while the other real codes
                // carry one.
                if ((code >= 10 && code <= 18) || (code >= 1010 && code <= 1013)) {
                    const DwgPoint3 p = d.RD3();
                    w.point(code, p.x, p.y, p.z);
                } else {
                    w.real(code, d.RD());
                }
                break;
            case DxfValueKind::Int16:
                // Eight-bit codes are stored in one byte.
                w.integer(code, code >= 280 && code <= 289 ? d.RC() : d.RS());
                break;
            case DxfValueKind::Int32: w.integer(code, d.RL()); break;
            case DxfValueKind::Int64: w.integer(code, static_cast<std::int64_t>(d.RLL())); break;
            case DxfValueKind::Bool: w.integer(code, d.RC()); break;
            case DxfValueKind::Binary: {
                // The length is a single byte, so one item holds at most 255 bytes.
                const std::uint8_t length = d.RC();
                const std::string raw = d.rawBytes(length);
                w.binary(code, reinterpret_cast<const std::uint8_t*>(raw.data()), raw.size());
                break;
            }
        }
    }
}

// The plot settings that layouts start with and page setups consist of.
struct PlotSettings {
    std::wstring pageSetup, printer, paperSize, styleSheet;
    int flags = 0, paperUnits = 0, rotation = 0, plotType = 0, scaleType = 0;
    double left = 0, bottom = 0, right = 0, top = 0, paperWidth = 0, paperHeight = 0;
    double realUnits = 1, drawingUnits = 1, scaleFactor = 1;
    DwgPoint2 origin, windowMin, windowMax, imageOrigin;
    // Set from R2004 on. While it is false, the three shade plot values are left out of the
    // output, so their defaults are not written as if they came from the file.
    bool hasShadePlot = false;
    int shadePlotMode = 0, shadePlotResolution = 2, shadePlotDpi = 300;
};

// Reads the data that layouts and page setups have in common, but none of the handles. Each caller
// reads those once it has finished with its own data.
PlotSettings ReadPlotSettings(Decoding& x) {
    DwgBitReader& r = x.d();
    PlotSettings p;
    p.pageSetup = x.T();
    p.printer = x.T();
    p.flags = r.BS();
    p.left = r.BD();
    p.bottom = r.BD();
    p.right = r.BD();
    p.top = r.BD();
    p.paperWidth = r.BD();
    p.paperHeight = r.BD();
    p.paperSize = x.T();
    p.origin = r.BD2();
    p.paperUnits = r.BS();
    p.rotation = r.BS();
    p.plotType = r.BS();
    p.windowMin = r.BD2();
    p.windowMax = r.BD2();
    // The plot view is a name in the data before R2004 and a handle from then on, so a file has
    // one or the other. The name is read only to keep the position.
    if (!x.atLeast(DwgVersion::R2004)) x.T();  // plot view name
    p.realUnits = r.BD();
    p.drawingUnits = r.BD();
    p.styleSheet = x.T();
    p.scaleType = r.BS();
    p.scaleFactor = r.BD();
    p.imageOrigin = r.BD2();
    if (x.atLeast(DwgVersion::R2004)) {
        p.hasShadePlot = true;
        p.shadePlotMode = r.BS();
        p.shadePlotResolution = r.BS();
        p.shadePlotDpi = r.BS();
    }
    return p;
}

void WritePlotSettings(DxfGroupWriter& w, const PlotSettings& p) {
    w.ascii(100, "AcDbPlotSettings");
    w.text(1, p.pageSetup);
    w.text(2, p.printer);
    w.text(4, p.paperSize);
    w.text(6, L"");
    w.real(40, p.left);
    w.real(41, p.bottom);
    w.real(42, p.right);
    w.real(43, p.top);
    w.real(44, p.paperWidth);
    w.real(45, p.paperHeight);
    w.real(46, p.origin.x);
    w.real(47, p.origin.y);
    w.real(48, p.windowMin.x);
    w.real(49, p.windowMin.y);
    w.real(140, p.windowMax.x);
    w.real(141, p.windowMax.y);
    w.real(142, p.realUnits);
    w.real(143, p.drawingUnits);
    w.integer(70, p.flags);
    w.integer(72, p.paperUnits);
    w.integer(73, p.rotation);
    w.integer(74, p.plotType);
    w.text(7, p.styleSheet);
    w.integer(75, p.scaleType);
    w.real(147, p.scaleFactor);
    w.real(148, p.imageOrigin.x);
    w.real(149, p.imageOrigin.y);
    if (p.hasShadePlot) {
        w.integer(76, p.shadePlotMode);
        w.integer(77, p.shadePlotResolution);
        w.integer(78, p.shadePlotDpi);
    }
}

void PageSetup(Decoding& x) {
    const PlotSettings settings = ReadPlotSettings(x);
    if (x.atLeast(DwgVersion::R2004)) x.H();  // plot view
    if (x.atLeast(DwgVersion::R2007)) x.H();  // visual style
    x.WriteObjectStart("PLOTSETTINGS", x.out.owner);
    WritePlotSettings(x.w, settings);
}

void Layout(Decoding& x) {
    DwgBitReader& r = x.d();
    const PlotSettings settings = ReadPlotSettings(x);
    // Then the layout.
    const std::wstring name = x.T();
    const int tabOrder = r.BS();
    const int flags = r.BS();
    const DwgPoint3 ucsOrigin = r.BD3();
    // The limits are raw doubles, unlike the bit-coded points around them. Reading them as BD2
    // would put the rest of the layout out of step.
    const DwgPoint2 limMin = r.RD2(), limMax = r.RD2();
    const DwgPoint3 insBase = r.BD3(), ucsX = r.BD3(), ucsY = r.BD3();
    const double elevation = r.BD();
    const int orthoType = r.BS();
    const DwgPoint3 extMin = r.BD3(), extMax = r.BD3();
    std::uint32_t viewports = 0;
    if (x.atLeast(DwgVersion::R2004)) viewports = static_cast<std::uint32_t>(r.BL());
    // Stays 0 before R2004 and then passes. The count serves only for this check: no viewport list
    // is read after the four handles below.
    CheckCount(x, viewports, 8);
    if (x.atLeast(DwgVersion::R2004)) x.H();  // plot view
    if (x.atLeast(DwgVersion::R2007)) x.H();  // visual style
    const std::uint64_t block = x.H();
    const std::uint64_t activeViewport = x.H();
    const std::uint64_t baseUcs = x.H();
    const std::uint64_t namedUcs = x.H();

    x.WriteObjectStart("LAYOUT", x.out.owner);
    DxfGroupWriter& w = x.w;
    WritePlotSettings(w, settings);
    // Codes 1 and 70 have been used by the plot settings already, and 76 too when shade plot
    // values exist. This marker separates the two meanings, so the layout's groups must stay
    // behind it.
    w.ascii(100, "AcDbLayout");
    w.text(1, name);
    w.integer(70, flags);
    w.integer(71, tabOrder);
    w.point2(10, limMin.x, limMin.y);
    w.point2(11, limMax.x, limMax.y);
    w.point(12, insBase.x, insBase.y, insBase.z);
    w.point(14, extMin.x, extMin.y, extMin.z);
    w.point(15, extMax.x, extMax.y, extMax.z);
    w.real(146, elevation);
    w.point(13, ucsOrigin.x, ucsOrigin.y, ucsOrigin.z);
    w.point(16, ucsX.x, ucsX.y, ucsX.z);
    w.point(17, ucsY.x, ucsY.y, ucsY.z);
    w.integer(76, orthoType);
    w.handle(330, block);
    // The active viewport and the two coordinate systems are optional and left out when null,
    // while the block handle above is written in any case.
    if (activeViewport != 0) w.handle(331, activeViewport);
    if (baseUcs != 0) w.handle(346, baseUcs);
    if (namedUcs != 0) w.handle(345, namedUcs);
}

void Group(Decoding& x) {
    DwgBitReader& r = x.d();
    const std::wstring description = x.T();
    const int unnamed = r.BS();
    const int selectable = r.BS();
    const std::uint32_t count = static_cast<std::uint32_t>(r.BL());
    CheckCount(x, count, 8);
    std::vector<std::uint64_t> members(count);
    for (auto& h : members) h = x.H();
    x.WriteObjectStart("GROUP", x.out.owner);
    DxfGroupWriter& w = x.w;
    w.ascii(100, "AcDbGroup");
    w.text(300, description);
    w.integer(70, unnamed);
    w.integer(71, selectable);
    // Members keep their stored order, and null or repeated handles are written as they were read.
    for (std::uint64_t h : members) w.handle(340, h);
}

void DictionaryVar(Decoding& x) {
    DwgBitReader& r = x.d();
    const int schema = r.RC();
    const std::wstring value = x.T();
    x.WriteObjectStart("DICTIONARYVAR", x.out.owner);
    x.w.ascii(100, "DictionaryVariables");
    x.w.integer(280, schema);
    x.w.text(1, value);
}

}  // namespace

bool DecodeTableControl(Decoding& x) {
    // The object's type must be that of a table control, because the kind looked up for it is
    // dereferenced at once.
    TableControl(x, *TableControlOfType(x.out.type));
    return true;
}

bool DecodeLayer(Decoding& x) {
    Layer(x);
    return true;
}

bool DecodeLinetype(Decoding& x) {
    Linetype(x);
    return true;
}

bool DecodeStyle(Decoding& x) {
    Style(x);
    return true;
}

bool DecodeAppid(Decoding& x) {
    Appid(x);
    return true;
}

bool DecodeBlockRecord(Decoding& x) {
    BlockHeader(x);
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

bool DecodeVport(Decoding& x) {
    NamedOnly(x, "VPORT", "AcDbViewportTableRecord");
    return true;
}

bool DecodeDimstyle(Decoding& x) {
    NamedOnly(x, "DIMSTYLE", "AcDbDimStyleTableRecord");
    return true;
}

bool DecodeDictionary(Decoding& x) {
    Dictionary(x, false);
    return true;
}

bool DecodeDictionaryWithDefault(Decoding& x) {
    Dictionary(x, true);
    return true;
}

bool DecodeXrecord(Decoding& x) {
    Xrecord(x);
    return true;
}

bool DecodeLayout(Decoding& x) {
    Layout(x);
    return true;
}

bool DecodeGroup(Decoding& x) {
    Group(x);
    return true;
}

bool DecodeDictionaryVar(Decoding& x) {
    DictionaryVar(x);
    return true;
}

bool DecodePlotSettings(Decoding& x) {
    // Needs no data reads of its own: a page setup consists of the shared plot settings and the
    // handles that follow them.
    PageSetup(x);
    return true;
}

}  // namespace dwgio
