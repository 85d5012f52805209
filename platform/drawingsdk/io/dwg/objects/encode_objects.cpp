// Table controls, table records and the non-graphical objects in DWG bit order, taken from their
// DXF groups.
#include <cmath>
#include <cwctype>

#include "platform/drawingsdk/db/db_symbol_tables.h"
#include "platform/drawingsdk/io/dwg/objects/encode_state.h"
#include "platform/drawingsdk/io/dwg/objects/dwg_kinds.h"
#include "platform/drawingsdk/io/dwg/objects/kind_codecs.h"
#include "platform/drawingsdk/io/dwg/sections/header_variables.h"
#include "platform/drawingsdk/io/dwg/objects/lineweights.h"
#include "platform/drawingsdk/io/dwg/objects/object_decoder.h"

namespace dwgio {
namespace {

// Writes symbol table controls, their records and many nongraphical objects as DWG records. An
// Encoding supplies the captured DXF groups, the database object, its owned handles and the target
// version; most public functions pass it to a helper that starts the object header and then puts
// out the fields. Values go to the data writer from x.d(), references to the handles through x.H.
// Nothing names a field in the output, so order and version checks alone tell a reader what comes
// next. The functions return the type to store, or 0 when the object cannot be written.
constexpr DwgPoint3 kZAxis{0, 0, 1};

}  // namespace

// The incoming type is ignored: the table's name decides the control type. An object that is no
// symbol table, or a name without a control, gives 0 before anything is written.
std::uint16_t EncodeTableControl(Encoding& x, std::uint16_t) {
    if (!x.object.isKindOf(OdDbSymbolTable::desc())) return 0;
    const TableControlKind* c = TableControlOfName(static_cast<const OdDbSymbolTable&>(x.object).tableName());
    if (!c) return 0;
    x.ObjectHeader();
    // The driver lists the entries; block and linetype tables keep two special records apart.
    const std::size_t special = c->control == kTypeBlockControl || c->control == kTypeLtypeControl ? 2 : 0;
    // The special records must be the last two in the owned list. With five owned handles in a
    // block table the count is 3; the first three are written with code 2 and the last two with
    // code 3. A list shorter than two counts as 0.
    const std::size_t entries = x.place.owned.size() >= special ? x.place.owned.size() - special : 0;
    x.d().BL(static_cast<std::int32_t>(entries));
    // Only the dimension style control has this extra byte between the count and the references.
    if (c->control == kTypeDimstyleControl) x.d().RC(0);
    for (std::size_t i = 0; i < x.place.owned.size(); ++i) x.H(i < entries ? 2 : 3, x.place.owned[i]);
    return c->control;
}

namespace {

// Name, flags and the external reference every table record starts with.
void RecordHead(Encoding& x, int flagsCode = 70) {
    x.ObjectHeader();
    // Block records pass -1 here in place of 70, as BlockHeader takes its flags from the database
    // object instead.
    const int flags = static_cast<int>(x.g.Int(flagsCode));
    x.T(x.g.Text(2));
    DwgBitWriter& w = x.d();
    if (x.atLeast(DwgVersion::R2007)) {
        // No referenced flag and xref index any more: 256 announces the xref-dependent bit.
        w.BS((flags & 16) ? 256 : 0);
        if (flags & 16) w.B(true);
    } else {
        w.B((flags & 64) != 0);
        w.BS(0);
        w.B((flags & 16) != 0);
    }
    // The external reference is null whatever the flags say, but its place among the handles must
    // still be filled.
    x.H(5, 0);
}

// A layer's switches and lineweight share one 16-bit value, while color, plot style and linetype
// are written separately after it.
void Layer(Encoding& x) {
    RecordHead(x);
    const GroupView l = x.g.Subclass("AcDbLayerTableRecord");
    const int flags = static_cast<int>(l.Int(70));
    const int color = static_cast<int>(l.Int(62, 7));
    // Bits 0 to 4 hold switches. Flags 5 with color -7 and no group 290 give 1 + 2 + 8 + 16 = 27.
    int values = 0;
    if (flags & 1) values |= 1;
    if (color < 0) values |= 2;
    if (flags & 2) values |= 4;
    if (flags & 4) values |= 8;
    if (l.Int(290, 1) != 0) values |= 16;
    // The lineweight is stored as an index starting at bit 5, above the switches; an absent 370
    // counts as -3.
    values |= LineweightIndex(static_cast<int>(l.Int(370, -3))) << 5;
    DwgBitWriter& w = x.d();
    w.BS(static_cast<std::int16_t>(values));
    DwgColor c;
    // The sign already went into the switches above, so only the size of the color number is
    // stored.
    c.index = static_cast<std::int16_t>(std::abs(color));
    if (x.atLeast(DwgVersion::R2004)) {
        c.hasRgb = true;
        c.rgb = ColorWord(c.index, l.Has(420), static_cast<std::uint32_t>(l.Int(420)));
    }
    w.CMC(c);
    x.H(5, l.Handle(390));
    if (x.atLeast(DwgVersion::R2007)) x.H(5, l.Handle(347));
    // An absent name means Continuous, and a name that resolves to 0 also falls back to the
    // Continuous handle from the context.
    std::uint64_t linetype = x.ctx.Symbol(SymbolKind::Linetype, l.Text(6, L"Continuous"));
    if (linetype == 0) linetype = x.ctx.continuous;
    x.H(5, linetype);
}

// Flags 1 and 4 of group 70 become single bits here; RecordHead has already handled the common
// ones.
void Style(Encoding& x) {
    RecordHead(x);
    const GroupView s = x.g.Subclass("AcDbTextStyleTableRecord");
    const int flags = static_cast<int>(s.Int(70));
    DwgBitWriter& w = x.d();
    w.B((flags & 1) != 0);  // shape file
    w.B((flags & 4) != 0);  // vertical
    w.BD(s.Real(40));
    w.BD(s.Real(41, 1));
    w.BD(s.Angle(50));
    w.RC(static_cast<std::uint8_t>(s.Int(71)));
    w.BD(s.Real(42, 2.5));
    x.T(s.Text(3));
    x.T(s.Text(4));
}

// Description, total length and alignment come from the DXF groups, the dashes from the database
// record, which holds each dash's values together.
void Linetype(Encoding& x, const OdDbLinetypeTableRecord& record) {
    RecordHead(x);
    const GroupView l = x.g.Subclass("AcDbLinetypeTableRecord");
    DwgBitWriter& w = x.d();
    x.T(l.Text(3));
    w.BD(l.Real(40));
    w.RC(static_cast<std::uint8_t>(l.Int(72, 65)));
    const auto& dashes = record.dashes();
    // The count is one byte, so 300 dashes are cut to 255. Both loops below stop at the same
    // limit, or the fields would no longer agree with the count.
    w.RC(static_cast<std::uint8_t>(std::min<std::size_t>(dashes.size(), 255)));
    bool texts = false;
    for (std::size_t i = 0; i < dashes.size() && i < 255; ++i) {
        const auto& d = dashes[i];
        w.BD(d.length);
        w.BS(d.shapeNumber);
        w.RD(d.offsetX);
        w.RD(d.offsetY);
        w.BD(d.scale);
        w.BD(d.rotation);
        w.BS(d.complexType);
        // One dash with bit 2 set is enough to require the text area from R2007 on.
        texts = texts || (d.complexType & 2);
    }
    // The texts of complex dashes live in a fixed area (empty here: the dashes keep theirs).
    if (!x.atLeast(DwgVersion::R2007)) {
        // Before R2007 the 256-byte area is present even without texts; from R2007 on it is 512
        // bytes and appears only when a dash has bit 2 set.
        for (int i = 0; i < 256; ++i) w.RC(0);
    } else if (texts) {
        for (int i = 0; i < 512; ++i) w.RC(0);
    }
    // Each counted dash gets one style reference, simple dashes included, so that references and
    // dashes pair up by position.
    for (std::size_t i = 0; i < dashes.size() && i < 255; ++i) x.H(5, dashes[i].style.getHandle().value());
}

// Lens, clip distances, view mode bits, render mode and (from R2007 on) the default lighting:
// the same run in saved views and viewport records.
void LensClipsModeAndLighting(Encoding& x, const GroupView& v) {
    DwgBitWriter& w = x.d();
    w.BD(v.Real(42, 50));
    w.BD(v.Real(43));
    w.BD(v.Real(44));
    const int mode = static_cast<int>(v.Int(71));
    // The lowest bit goes first: a mode of 5 is written as 1, 0, 1, 0. Higher bits of group 71 are
    // not written here.
    for (int bit = 0; bit < 4; ++bit) w.B((mode >> bit) & 1);
    w.RC(static_cast<std::uint8_t>(v.Int(281)));
    if (x.atLeast(DwgVersion::R2007)) {
        // The lighting values are constants, not taken from the groups, so views and viewports all
        // get the same ones.
        w.B(true);
        w.RC(1);
        w.BD(0);
        w.BD(0);
        DwgColor ambient;
        ambient.index = 250;
        ambient.hasRgb = true;
        ambient.rgb = ColorWord(250, false, 0);
        w.CMC(ambient);
    }
}

void View(Encoding& x) {
    RecordHead(x);
    const GroupView v = x.g.Subclass("AcDbViewTableRecord");
    DwgBitWriter& w = x.d();
    w.BD(v.Real(40, 1));
    w.BD(v.Real(41, 1));
    w.RD2(v.Point2(10));
    w.BD3(v.Point(12));
    // Target (12) goes before direction (11); a view without a direction looks along the Z axis.
    w.BD3(v.Point(11, kZAxis));
    w.BD(v.Angle(50));
    LensClipsModeAndLighting(x, v);
    w.B((v.Int(70) & 1) != 0);
    w.B(false);  // no UCS of its own
    if (x.atLeast(DwgVersion::R2007)) {
        w.B(false);
        // These references are null, but they keep their codes and places because the reader
        // expects all four from R2007 on.
        x.H(4, 0);
        x.H(5, 0);
        x.H(3, 0);
        x.H(4, 0);
    }
}

void Ucs(Encoding& x) {
    RecordHead(x);
    const GroupView u = x.g.Subclass("AcDbUCSTableRecord");
    DwgBitWriter& w = x.d();
    w.BD3(u.Point(10));
    // Absent axes fall back to X and Y, so a bare record describes an unrotated system.
    w.BD3(u.Point(11, {1, 0, 0}));
    w.BD3(u.Point(12, {0, 1, 0}));
    w.BD(u.Real(146));
    w.BS(static_cast<std::int16_t>(u.Int(79)));
    w.BS(0);  // no orthographic origins follow
    x.H(5, 0);
    x.H(5, 0);
}

void Vport(Encoding& x) {
    RecordHead(x);
    const GroupView v = x.g.Subclass("AcDbViewportTableRecord");
    DwgBitWriter& w = x.d();
    const double height = v.Real(40, 1);
    w.BD(height);
    // Group 41 holds the ratio of width to height, while the record stores the width: height 10
    // and ratio 1.5 give 15.
    w.BD(v.Real(41, 1) * height);
    w.RD2(v.Point2(12));
    w.BD3(v.Point(17));
    w.BD3(v.Point(16, kZAxis));
    w.BD(v.Angle(51));
    LensClipsModeAndLighting(x, v);
    // Group 10 follows the shared view run although its code is lower than those already written;
    // the DWG order counts, not the DXF one.
    w.RD2(v.Point2(10));
    w.RD2(v.Point2(11, {1, 1}));
    // This bit of group 71 is written a second time: LensClipsModeAndLighting has already put it
    // out as the third of its four mode bits.
    w.B((v.Int(71) & 4) != 0);
    w.BS(static_cast<std::int16_t>(v.Int(72, 1000)));
    w.B(v.Int(73, 1) != 0);
    // BB holds two bits, so only values 0 to 3 fit; 3 is the fallback.
    w.BB(static_cast<unsigned>(v.Int(74, 3)));
    w.B(v.Int(76) != 0);
    w.RD2(v.Point2(15, {0.5, 0.5}));
    w.B(v.Int(75) != 0);
    w.B(v.Int(77) != 0);
    w.BS(static_cast<std::int16_t>(v.Int(78)));
    w.RD(v.Angle(50));
    w.RD2(v.Point2(13));
    w.RD2(v.Point2(14, {0.5, 0.5}));
    w.B(false);
    w.B(v.Int(65, 1) != 0);
    w.BD3(v.Point(110));
    w.BD3(v.Point(111, {1, 0, 0}));
    w.BD3(v.Point(112, {0, 1, 0}));
    w.BD(v.Real(146));
    w.BS(static_cast<std::int16_t>(v.Int(79)));
    if (x.atLeast(DwgVersion::R2007)) {
        w.BS(static_cast<std::int16_t>(v.Int(60, 7)));
        w.BS(static_cast<std::int16_t>(v.Int(61, 5)));
        // The R2007 references come ahead of the two below that every version has; all are null
        // here.
        x.H(4, 0);
        x.H(5, 0);
        x.H(3, 0);
    }
    x.H(5, 0);
    x.H(5, 0);
}

void Appid(Encoding& x) {
    RecordHead(x);
    x.d().RC(0);
}

// The dimension variables of a style are the header's in the same order, under the record's codes.
void Dimstyle(Encoding& x) {
    RecordHead(x);
    const GroupView s = x.g.Subclass("AcDbDimStyleTableRecord");
    DwgBitWriter& w = x.d();
    // Only the stretch of the header list from $DIMPOST to $DIMLWE, both included, belongs to a
    // style. Reordering that list would change this record too.
    bool inRange = false;
    for (const HeaderVariable& v : HeaderVariables()) {
        if (v.name && std::string_view(v.name) == "$DIMPOST") inRange = true;
        if (!inRange) continue;
        // A variable outside its version range writes nothing, not even a placeholder.
        if (x.version() >= v.from && x.version() <= v.to) {
            const int code = DimstyleCode(v.name);
            // The variable's type picks the bit form. Numbers and colors missing from the record
            // take the header variable's default, v.value[0].
            switch (v.type) {
                case HeaderType::B: w.B(s.Int(code, static_cast<std::int64_t>(v.value[0])) != 0); break;
                case HeaderType::BS:
                    w.BS(static_cast<std::int16_t>(s.Int(code, static_cast<std::int64_t>(v.value[0]))));
                    break;
                case HeaderType::BD: w.BD(s.Real(code, v.value[0])); break;
                case HeaderType::TV: x.T(s.Text(code)); break;
                case HeaderType::CMC: {
                    DwgColor c;
                    c.index = static_cast<std::int16_t>(s.Int(code, static_cast<std::int64_t>(v.value[0])));
                    c.hasRgb = x.atLeast(DwgVersion::R2004);
                    c.rgb = ColorWord(c.index, false, 0);
                    w.CMC(c);
                    break;
                }
                case HeaderType::H: x.H(5, s.Handle(code)); break;
                default: break;
            }
        }
        // This test stands outside the version check so that the walk ends at $DIMLWE even for a
        // target that does not store it. Entries without a name are compared as empty text.
        if (std::string_view(v.name ? v.name : "") == "$DIMLWE") break;
    }
    w.B(false);
}

void BlockHeader(Encoding& x, const OdDbBlockTableRecord& btr) {
    RecordHead(x, -1);
    DwgBitWriter& w = x.d();
    const int flags = btr.blockFlags();
    // The flags go out one by one, and 16 is passed over. Flags of 34 (32 + 2) give 0, 1, 0, 0, 1.
    w.B((flags & 1) != 0);
    w.B((flags & 2) != 0);
    w.B((flags & 4) != 0);
    w.B((flags & 8) != 0);
    w.B((flags & 32) != 0);
    // This count belongs to the owned references written further down, after the block's begin
    // reference.
    if (x.atLeast(DwgVersion::R2004)) w.BL(static_cast<std::int32_t>(x.place.owned.size()));
    const OdGePoint3d o = btr.origin();
    w.BD3({o.x, o.y, o.z});
    x.T(btr.pathName().str());
    w.RC(0);  // no inserts listed
    x.T(btr.comments().str());
    // Without a preview the length is 0 and no bytes follow.
    const CapturedGroup* preview = x.g.Find(310);
    const std::string bytes = preview ? preview->text : std::string();
    w.BL(static_cast<std::int32_t>(bytes.size()));
    w.rawBytes(bytes.data(), bytes.size());
    if (x.atLeast(DwgVersion::R2007)) {
        w.BS(btr.insertionUnits());
        w.B(btr.explodable());
        w.RC(static_cast<std::uint8_t>(x.g.Int(281)));
    }
    x.H(3, btr.blockBeginId().getHandle().value());
    // From R2004 on every owned object is listed. Earlier versions store just the first and last,
    // both null for an empty block, and leave the pair out altogether when flag 4 or 8 is set.
    if (x.atLeast(DwgVersion::R2004)) {
        for (std::uint64_t h : x.place.owned) x.H(3, h);
    } else if (!(flags & 12)) {
        x.H(4, x.place.owned.empty() ? 0 : x.place.owned.front());
        x.H(4, x.place.owned.empty() ? 0 : x.place.owned.back());
    }
    x.H(3, btr.blockEndId().getHandle().value());
    x.H(5, btr.getLayoutId().getHandle().value());
}

// Names and references go out as two parallel lists, so entry n of one belongs to entry n of the
// other. Both kinds of dictionary share this code; withDefault adds the default entry's reference
// at the end.
void Dictionary(Encoding& x, const GroupView& d, bool withDefault) {
    x.ObjectHeader();
    DwgBitWriter& w = x.d();
    std::vector<std::pair<std::wstring, std::uint64_t>> items;
    const bool hard = d.Int(280) != 0;
    // Each name takes the first reference after it; a stray one further on names nothing.
    bool named = false;
    // For the groups 3 "A", 350, 350, 3 "B" the second 350 is dropped, and B keeps a null
    // reference.
    for (const CapturedGroup* g = d.begin(); g != d.end(); ++g) {
        if (g->code == 3) {
            items.emplace_back(odUtf8ToWide(g->text), 0);
            named = true;
        } else if ((g->code == 350 || g->code == 360) && named) {
            items.back().second = ParseHandle(g->text);
            named = false;
        }
    }
    // Entries pointing at the drawing properties are removed before the count is written. The test
    // for 0 matters: without it, a drawing that has none would lose its entries with null
    // references.
    if (x.ctx.drawingProperties != 0) {
        items.erase(std::remove_if(items.begin(), items.end(),
                                   [&](const auto& item) { return item.second == x.ctx.drawingProperties; }),
                    items.end());
    }
    w.BL(static_cast<std::int32_t>(items.size()));
    w.BS(static_cast<std::int16_t>(d.Int(281, 1)));
    w.RC(hard ? 1 : 0);
    for (const auto& item : items) x.T(item.first);
    // A hard dictionary (group 280 not 0) owns its entries with code 3, others use code 2. The
    // same choice was written as a byte above.
    for (const auto& item : items) x.H(hard ? 3 : 2, item.second);
    if (withDefault) x.H(5, x.g.Subclass("AcDbDictionaryWithDefault").Handle(340));
}

// The groups are first packed into a writer of their own, because the record needs their byte
// length before the bytes themselves.
void Xrecord(Encoding& x) {
    x.ObjectHeader();
    const GroupView r = x.g.Subclass("AcDbXrecord");
    DwgBitWriter data(x.version());
    data.setTextEncoder(x.ctx.text);
    for (const CapturedGroup* g = r.begin(); g != r.end(); ++g) {
        // The flag is not part of the data; it is written after the packed bytes, with 1 as its
        // fallback.
        if (g->code == 280 && g == r.begin()) continue;  // the cloning flag leads the subclass
        const int code = g->code;
        if (code >= 1000) break;
        const DxfValueKind kind = DxfKindOfCode(code);
        data.RS(static_cast<std::int16_t>(code));
        switch (kind) {
            case DxfValueKind::String:
                // These codes hold handles, given as text in DXF but stored as 64-bit numbers.
                if (code >= 320 && code <= 369) {
                    data.RLL(ParseHandle(g->text));
                } else if (x.atLeast(DwgVersion::R2007)) {
                    const std::wstring text = odUtf8ToWide(g->text);
                    // From R2007 on the length counts characters, not bytes: "AB" gives 2 and then
                    // two 16-bit values.
                    data.RS(static_cast<std::int16_t>(text.size()));
                    for (wchar_t c : text) data.RS(static_cast<std::int16_t>(c));
                } else {
                    std::string bytes = x.ctx.text ? x.ctx.text->Encode(odUtf8ToWide(g->text)) : g->text;
                    // The cut keeps the length within a signed 16-bit value, and it is made before
                    // the length is written so that both agree.
                    if (bytes.size() > 0x7FFF) bytes.resize(0x7FFF);
                    data.RS(static_cast<std::int16_t>(bytes.size()));
                    data.RC(30);
                    data.rawBytes(bytes.data(), bytes.size());
                }
                break;
            case DxfValueKind::Double:
                if ((code >= 10 && code <= 18) || (code >= 1010 && code <= 1013)) {
                    // A point swallows its following coordinates, but only when they come directly
                    // after it. Codes 10, 20, 30 become one triple; with 10, 20, 40 the z is 0 and
                    // the 40 is handled on its own.
                    const CapturedGroup* y = g + 1 < r.end() && g[1].code == code + 10 ? g + 1 : nullptr;
                    const CapturedGroup* z = y && g + 2 < r.end() && g[2].code == code + 20 ? g + 2 : nullptr;
                    data.RD3({g->real, y ? y->real : 0, z ? z->real : 0});
                    // Steps over the coordinates just used; the loop's own increment then moves
                    // past the last of them.
                    g += (y ? 1 : 0) + (z ? 1 : 0);
                } else {
                    data.RD(g->real);
                }
                break;
            case DxfValueKind::Int16:
                if (code >= 280 && code <= 289)
                    data.RC(static_cast<std::uint8_t>(g->integer));
                else
                    data.RS(static_cast<std::int16_t>(g->integer));
                break;
            case DxfValueKind::Int32: data.RL(static_cast<std::int32_t>(g->integer)); break;
            case DxfValueKind::Int64: data.RLL(static_cast<std::uint64_t>(g->integer)); break;
            case DxfValueKind::Bool: data.RC(g->integer ? 1 : 0); break;
            case DxfValueKind::Binary: {
                // The length is a single byte, so a longer chunk is cut at 255 bytes.
                const std::size_t n = std::min<std::size_t>(g->text.size(), 255);
                data.RC(static_cast<std::uint8_t>(n));
                data.rawBytes(g->text.data(), n);
                break;
            }
        }
    }
    // Fills up the last byte, so that the length taken next covers all the bits written.
    data.alignToByte();
    DwgBitWriter& w = x.d();
    w.BL(static_cast<std::int32_t>(data.bytes().size()));
    w.rawBytes(data.bytes().data(), data.bytes().size());
    w.BS(static_cast<std::int16_t>(r.Int(280, 1)));
}

// The plot settings that page setups and layouts share.
void PlotSettingsFields(Encoding& x) {
    // Writes no object header: PageSetup and Layout each start it before calling here.
    const GroupView p = x.g.Subclass("AcDbPlotSettings");
    DwgBitWriter& w = x.d();
    x.T(p.Text(1));
    x.T(p.Text(2, L"none_device"));
    w.BS(static_cast<std::int16_t>(p.Int(70, 688)));
    for (int code : {40, 41, 42, 43, 44, 45}) w.BD(p.Real(code));
    x.T(p.Text(4));
    w.BD2({p.Real(46), p.Real(47)});
    w.BS(static_cast<std::int16_t>(p.Int(72)));
    w.BS(static_cast<std::int16_t>(p.Int(73)));
    w.BS(static_cast<std::int16_t>(p.Int(74, 5)));
    w.BD2({p.Real(48), p.Real(49)});
    w.BD2({p.Real(140), p.Real(141)});
    // The plot view is stored by name only before R2004; later versions have a reference for it,
    // which the callers write as null.
    if (!x.atLeast(DwgVersion::R2004)) x.T(p.Text(6));
    w.BD(p.Real(142, 1));
    w.BD(p.Real(143, 1));
    x.T(p.Text(7));
    w.BS(static_cast<std::int16_t>(p.Int(75)));
    w.BD(p.Real(147, 1));
    w.BD2({p.Real(148), p.Real(149)});
    if (x.atLeast(DwgVersion::R2004)) {
        w.BS(static_cast<std::int16_t>(p.Int(76)));
        w.BS(static_cast<std::int16_t>(p.Int(77)));
        w.BS(static_cast<std::int16_t>(p.Int(78, 300)));
    }
}

void PageSetup(Encoding& x) {
    x.ObjectHeader();
    PlotSettingsFields(x);
    if (x.atLeast(DwgVersion::R2004)) x.H(5, 0);  // plot view
    if (x.atLeast(DwgVersion::R2007)) x.H(5, 0);  // visual style
}

void Layout(Encoding& x) {
    x.ObjectHeader();
    PlotSettingsFields(x);
    // Narrowing to this subclass keeps apart codes that the plot settings use as well, such as 1,
    // 70 and 76.
    const GroupView l = x.g.Subclass("AcDbLayout");
    DwgBitWriter& w = x.d();
    x.T(l.Text(1));
    w.BS(static_cast<std::int16_t>(l.Int(71)));
    w.BS(static_cast<std::int16_t>(l.Int(70)));
    w.BD3(l.Point(13));
    w.RD2(l.Point2(10));
    w.RD2(l.Point2(11, {12, 9}));
    w.BD3(l.Point(12));
    w.BD3(l.Point(16, {1, 0, 0}));
    w.BD3(l.Point(17, {0, 1, 0}));
    w.BD(l.Real(146));
    w.BS(static_cast<std::int16_t>(l.Int(76)));
    w.BD3(l.Point(14));
    w.BD3(l.Point(15));
    if (x.atLeast(DwgVersion::R2004)) w.BL(0);
    // The same null references that PageSetup ends with, here ahead of the layout's own.
    if (x.atLeast(DwgVersion::R2004)) x.H(5, 0);
    if (x.atLeast(DwgVersion::R2007)) x.H(5, 0);
    x.H(5, l.Handle(330));
    x.H(5, l.Handle(331));
    // Group 346 comes before 345, so these two must not be sorted by code.
    x.H(5, l.Handle(346));
    x.H(5, l.Handle(345));
}

void Group(Encoding& x) {
    x.ObjectHeader();
    const GroupView g = x.g.Subclass("AcDbGroup");
    DwgBitWriter& w = x.d();
    x.T(g.Text(300));
    w.BS(static_cast<std::int16_t>(g.Int(70)));
    w.BS(static_cast<std::int16_t>(g.Int(71, 1)));
    // Members keep the order of their 340 groups, and repeated ones stay, so the count always
    // equals the number of references.
    const auto members = g.All(340);
    w.BL(static_cast<std::int32_t>(members.size()));
    for (const CapturedGroup* m : members) x.H(5, ParseHandle(m->text));
}

void DictionaryVar(Encoding& x) {
    x.ObjectHeader();
    const GroupView v = x.g.Subclass("DictionaryVariables");
    x.d().RC(static_cast<std::uint8_t>(v.Int(280)));
    x.T(v.Text(1));
}

void Scale(Encoding& x) {
    x.ObjectHeader();
    const GroupView v = x.g.Subclass("AcDbScale");
    DwgBitWriter& w = x.d();
    w.BS(static_cast<std::int16_t>(v.Int(70)));
    x.T(v.Text(300));
    // Both units fall back to 1, which makes a scale without them 1:1.
    w.BD(v.Real(140, 1));
    w.BD(v.Real(141, 1));
    w.B(v.Int(290) != 0);
}

void ImageDefinition(Encoding& x) {
    x.ObjectHeader();
    const GroupView v = x.g.Subclass("AcDbRasterImageDef");
    DwgBitWriter& w = x.d();
    w.BL(static_cast<std::int32_t>(v.Int(90)));
    // Only x and y of these points are stored; a missing pixel size counts as 1 by 1.
    const DwgPoint3 size = v.Point(10), pixel = v.Point(11, {1, 1, 0});
    w.RD(size.x);
    w.RD(size.y);
    x.T(v.Text(1));
    w.B(v.Int(280) != 0);
    w.RC(static_cast<std::uint8_t>(v.Int(281)));
    w.RD(pixel.x);
    w.RD(pixel.y);
}

void ImageDefinitionReactor(Encoding& x) {
    x.ObjectHeader();
    x.d().BL(static_cast<std::int32_t>(x.g.Subclass("AcDbRasterImageDefReactor").Int(90, 2)));
}

void RasterVariables(Encoding& x) {
    x.ObjectHeader();
    const GroupView v = x.g.Subclass("AcDbRasterVariables");
    DwgBitWriter& w = x.d();
    w.BL(static_cast<std::int32_t>(v.Int(90)));
    w.BS(static_cast<std::int16_t>(v.Int(70)));
    w.BS(static_cast<std::int16_t>(v.Int(71, 1)));
    w.BS(static_cast<std::int16_t>(v.Int(72)));
}

void WipeoutVariables(Encoding& x) {
    x.ObjectHeader();
    x.d().BS(static_cast<std::int16_t>(x.g.Subclass("AcDbWipeoutVariables").Int(70)));
}

// From R2004 on a color carries a color word built from its index; earlier versions get the index
// alone.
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
    // Elements are collected first because their number is written ahead of them and their
    // linetypes can still rule out the whole style.
    for (const CapturedGroup* g = v.begin(); g != v.end(); ++g) {
        if (g->code == 49)
            elements.push_back({g->real});
        else if (g->code == 62 && !elements.empty())
            elements.back().color = g->integer;
        else if (g->code == 6 && !elements.empty())
            elements.back().linetype = GroupView(g, g + 1).Text(6);
    }
    const bool handles = x.atLeast(DwgVersion::R2018);
    // This check has to finish before the object header, so that a refused style leaves no
    // half-written record.
    for (Element& e : elements) {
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
    // Bits change places between the formats: DXF 18 (16 + 2) is stored as 16 + 1 = 17. Bits
    // outside the table are dropped.
    for (const auto& [dxf, stored] : kFlags) {
        if (dxfFlags & dxf) flags |= stored;
    }
    w.BS(static_cast<std::int16_t>(flags));
    w.CMC(IndexedColor(x, v.Int(62, 256)));
    // Angles are degrees in DXF and radians here.
    w.BD(v.Real(51, 90) * M_PI / 180);
    w.BD(v.Real(52, 90) * M_PI / 180);
    w.RC(static_cast<std::uint8_t>(elements.size()));
    for (const Element& e : elements) {
        w.BD(e.offset);
        w.CMC(IndexedColor(x, e.color));
        // From R2018 on the linetype is a reference, with ByLayer and ByBlock using their own
        // handles from the context; before that it is a number.
        if (handles) {
            if (e.linetype == L"BYLAYER")
                x.H(5, x.ctx.byLayer);
            else if (e.linetype == L"BYBLOCK")
                x.H(5, x.ctx.byBlock);
            else
                x.H(5, x.ctx.Symbol(SymbolKind::Linetype, e.linetype));
        } else {
            w.BS(e.linetype == L"BYLAYER" ? 32767 : 32766);
        }
    }
    return true;
}

void SortentsTable(Encoding& x) {
    x.ObjectHeader();
    const GroupView v = x.g.Subclass("AcDbSortentsTable");
    std::vector<std::pair<std::uint64_t, std::uint64_t>> entries;  // entity, sort key
    // A 331 opens an entry and the next 5 gives its sort key. An entry without a 5 keeps key 0,
    // and a 5 before any 331 is ignored.
    for (const CapturedGroup* g = v.begin(); g != v.end(); ++g) {
        if (g->code == 331)
            entries.push_back({ParseHandle(g->text), 0});
        else if (g->code == 5 && !entries.empty())
            entries.back().second = ParseHandle(g->text);
    }
    DwgBitWriter& w = x.d();
    w.BL(static_cast<std::int32_t>(entries.size()));
    // The sort keys go to the data stream, the entities they order to the handles.
    for (const auto& e : entries) w.H(0, e.second);
    // The reference from group 330 leads; those after it follow the same order as the sort keys,
    // which is how the two are matched.
    x.H(4, v.Handle(330));
    for (const auto& e : entries) x.H(4, e.first);
}

void MleaderStyle(Encoding& x) {
    x.ObjectHeader();
    const GroupView v = x.g.Subclass("AcDbMLeaderStyle");
    DwgBitWriter& w = x.d();
    // Both helpers write at once, so the sequence of calls below is the layout of the record. It
    // does not follow the group codes: 178 comes before 175, for example, and 296 before 295.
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
    // The fallback word passes through a signed value and back to unsigned, which keeps its bits:
    // 0xC0000000 becomes -1073741824 and then 0xC0000000 again.
    w.CMC(ColorOfWord(static_cast<std::uint32_t>(v.Int(91, static_cast<std::int32_t>(0xC0000000u)))));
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
    w.CMC(ColorOfWord(static_cast<std::uint32_t>(v.Int(93, static_cast<std::int32_t>(0xC0000000u)))));
    w.BD(v.Real(45));
    b(292);
    b(297);
    w.BD(v.Real(46));
    x.H(5, v.Handle(343));
    w.CMC(ColorOfWord(static_cast<std::uint32_t>(v.Int(94, static_cast<std::int32_t>(0xC0000000u)))));
    // Three separate groups form one scale point, each falling back to 1.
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
        // A real 273 wins. Without one, two 272 groups of 9 and 10 give a top attachment of 10,
        // and a single 272 leaves the top at 9.
        w.BS(static_cast<std::int16_t>(v.Has(273) || bottoms.size() < 2 ? v.Int(273, 9) : bottoms[1]->integer));
    }
    if (x.atLeast(DwgVersion::R2013)) b(298);
}

}  // namespace

std::uint16_t EncodeLayer(Encoding& x, std::uint16_t type) {
    Layer(x);
    return type;
}

std::uint16_t EncodeStyle(Encoding& x, std::uint16_t type) {
    Style(x);
    return type;
}

std::uint16_t EncodeLinetype(Encoding& x, std::uint16_t type) {
    // The cast is unchecked, so this function may be called only for linetype records.
    Linetype(x, static_cast<const OdDbLinetypeTableRecord&>(x.object));
    return type;
}

std::uint16_t EncodeView(Encoding& x, std::uint16_t type) {
    View(x);
    return type;
}

std::uint16_t EncodeUcs(Encoding& x, std::uint16_t type) {
    Ucs(x);
    return type;
}

std::uint16_t EncodeVport(Encoding& x, std::uint16_t type) {
    Vport(x);
    return type;
}

std::uint16_t EncodeAppid(Encoding& x, std::uint16_t type) {
    Appid(x);
    return type;
}

std::uint16_t EncodeDimstyle(Encoding& x, std::uint16_t type) {
    Dimstyle(x);
    return type;
}

std::uint16_t EncodeBlockRecord(Encoding& x, std::uint16_t type) {
    // As with linetypes, the cast relies on the caller passing a block table record.
    BlockHeader(x, static_cast<const OdDbBlockTableRecord&>(x.object));
    return type;
}

std::uint16_t EncodeDictionary(Encoding& x, std::uint16_t type) {
    Dictionary(x, x.g.Subclass("AcDbDictionary"), false);
    return type;
}

std::uint16_t EncodeDictionaryWithDefault(Encoding& x, std::uint16_t type) {
    // The entries sit in the same subclass as in a plain dictionary; only the default has one of
    // its own.
    Dictionary(x, x.g.Subclass("AcDbDictionary"), true);
    return type;
}

std::uint16_t EncodeXrecord(Encoding& x, std::uint16_t type) {
    Xrecord(x);
    return type;
}

std::uint16_t EncodeGroup(Encoding& x, std::uint16_t type) {
    Group(x);
    return type;
}

// The only object encoder here whose helper can refuse; 0 then stands for a style the target
// version cannot hold.
std::uint16_t EncodeMlineStyle(Encoding& x, std::uint16_t type) { return MlineStyle(x) ? type : 0; }

std::uint16_t EncodeLayout(Encoding& x, std::uint16_t type) {
    Layout(x);
    return type;
}

std::uint16_t EncodePlaceholder(Encoding& x, std::uint16_t type) {
    // A placeholder has no fields, so the header is the whole record.
    x.ObjectHeader();
    return type;
}

std::uint16_t EncodeDictionaryVar(Encoding& x, std::uint16_t type) {
    DictionaryVar(x);
    return type;
}

std::uint16_t EncodeScale(Encoding& x, std::uint16_t type) {
    Scale(x);
    return type;
}

std::uint16_t EncodeMleaderStyle(Encoding& x, std::uint16_t type) {
    MleaderStyle(x);
    return type;
}

std::uint16_t EncodePlotSettings(Encoding& x, std::uint16_t type) {
    PageSetup(x);
    return type;
}

std::uint16_t EncodeSortentsTable(Encoding& x, std::uint16_t type) {
    SortentsTable(x);
    return type;
}

std::uint16_t EncodeImageDefinition(Encoding& x, std::uint16_t type) {
    ImageDefinition(x);
    return type;
}

std::uint16_t EncodeImageDefinitionReactor(Encoding& x, std::uint16_t type) {
    ImageDefinitionReactor(x);
    return type;
}

std::uint16_t EncodeRasterVariables(Encoding& x, std::uint16_t type) {
    RasterVariables(x);
    return type;
}

std::uint16_t EncodeWipeoutVariables(Encoding& x, std::uint16_t type) {
    WipeoutVariables(x);
    return type;
}

}  // namespace dwgio
