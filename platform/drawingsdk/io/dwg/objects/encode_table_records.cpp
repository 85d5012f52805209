// Table records (layers, text styles, linetypes, views, coordinate systems, viewports,
// application names, dimension styles, block records) in DWG bit order, taken from their DXF groups.
#include <type_traits>

#include "platform/drawingsdk/db/db_symbol_tables.h"
#include "platform/drawingsdk/io/dwg/objects/color_name.h"
#include "platform/drawingsdk/io/dwg/objects/encode_state.h"
#include "platform/drawingsdk/io/dwg/sections/header_variables.h"
#include "platform/drawingsdk/io/dwg/objects/lineweights.h"
#include "platform/drawingsdk/io/dwg/objects/encode_helpers.h"
#include "platform/drawingsdk/io/dwg/objects/kind_codecs.h"
#include "platform/drawingsdk/io/dwg/objects/table_fields.h"

namespace dwgio {
namespace {

// Name, flags and the external reference every table record starts with; block records keep
// their flags with the BLOCK entity instead.
template <class Record>
void RecordHead(Encoding& x) {
    // The common object header has to come before the record's own fields.
    x.ObjectHeader();
    int flags = 0;
    // Decided at compile time, so the flags field is not looked up for block records; their flags
    // stay 0 here and BlockHeader writes the real ones.
    if constexpr (!std::is_same_v<Record, OdDbBlockTableRecord>)
        flags = static_cast<int>(x.g.Int(Field<Record, "flags">));
    x.T(x.g.Text(Field<Record, "name">));
    DwgBitWriter& w = x.d();
    // Flags of 80 (64 and 16) give the bits 1 and 1 with a zero index between them before R2007,
    // and the single value 256 from then on.
    if (x.atLeast(DwgVersion::R2007)) {
        // No referenced flag and xref index any more: 256 marks a record of an external reference.
        w.BS((flags & 16) ? 256 : 0);
    } else {
        w.B((flags & 64) != 0);
        w.BS(0);
        w.B((flags & 16) != 0);
    }
    x.H(5, 0);
}

// The head comes from the groups but the dashes from the record itself, which holds them already
// parsed. Data for all dashes goes first, then the text area, then the style handles.
void Linetype(Encoding& x, const OdDbLinetypeTableRecord& record) {
    using L = OdDbLinetypeTableRecord;
    RecordHead<L>(x);
    const GroupView l = x.g.Subclass("AcDbLinetypeTableRecord");
    DwgBitWriter& w = x.d();
    x.T(l.Text(Field<L, "description">));
    w.BD(l.Real(Field<L, "total_pattern_length">));
    w.RC(static_cast<std::uint8_t>(l.Int(Field<L, "alignment">)));
    const auto& dashes = record.dashes();
    // The count is one byte, so it stops at 255. Both loops over the dashes use the same limit:
    // with 300 dashes, 255 are counted, written and given a handle. A different limit in one place
    // would shift whatever follows.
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
        // Bit 2 of the complex type marks a dash with text; one such dash is enough to bring in
        // the text area from R2007 on.
        texts = texts || (d.complexType & 2);
    }
    // The texts of complex dashes live in a fixed area (empty here: the dashes keep theirs).
    if (!x.atLeast(DwgVersion::R2007)) {
        for (int i = 0; i < 256; ++i) w.RC(0);
    } else if (texts) {
        // From R2007 on the area is twice as long and is left out when no dash has text; before
        // that its 256 bytes are there in any case.
        for (int i = 0; i < 512; ++i) w.RC(0);
    }
    // One handle for each dash written above, in the same order, since a reader pairs them by
    // position.
    for (std::size_t i = 0; i < dashes.size() && i < 255; ++i) x.H(5, dashes[i].style.getHandle().value());
}

// Lens, clip distances, view mode bits, render mode and (from R2007 on) the default lighting:
// the same run in saved views and viewport records.
template <class View>
void LensClipsModeAndLighting(Encoding& x, const GroupView& v) {
    DwgBitWriter& w = x.d();
    w.BD(v.Real(Field<View, "focal_length">));
    w.BD(v.Real(Field<View, "front_clipping">));
    w.BD(v.Real(Field<View, "back_clipping">));
    const int mode = static_cast<int>(v.Int(71));
    // Bits 1, 2 and 4 of group 71 go out singly, lowest first; bit 16 follows inverted. A mode of
    // 17 gives 1, 0, 0 and then 0.
    for (int bit = 0; bit < 3; ++bit) w.B((mode >> bit) & 1);
    w.B((mode & 16) == 0);  // front clip at the eye
    w.RC(static_cast<std::uint8_t>(v.Int(281)));
    if (x.atLeast(DwgVersion::R2007)) {
        // Files without the lighting groups get default lighting switched on, with type 1.
        w.B(v.Int(292, 1) != 0);
        w.RC(static_cast<std::uint8_t>(v.Int(282, 1)));
        w.BD(v.Real(141));
        w.BD(v.Real(142));
        DwgColor ambient;
        ambient.index = static_cast<std::int16_t>(v.Int(63, 250));
        ambient.hasRgb = true;
        // Without group 63 the colour counts as a true colour, so a file with neither group gets
        // 0x333333. With 63 but no 421 the index decides.
        const bool trueColor = !v.Has(63) || v.Has(421);
        ambient.rgb = ColorWord(ambient.index, trueColor, static_cast<std::uint32_t>(v.Int(421, 0x333333)));
        x.CMC(ambient);
    }
}

// A coordinate system: origin and axes under `originCode` and the two codes after it (10 in
// coordinate system records, 110 where views and viewports keep one), elevation and kind.
void UcsAxes(Encoding& x, const GroupView& v, int originCode) {
    DwgBitWriter& w = x.d();
    // A missing origin takes the default of Point, while missing axes become the X and Y axes of
    // the world. With 110 as origin code the axes are groups 111 and 112.
    w.BD3(v.Point(originCode));
    w.BD3(v.Point(originCode + 1, {1, 0, 0}));
    w.BD3(v.Point(originCode + 2, {0, 1, 0}));
    w.BD(v.Real(146));
    w.BS(static_cast<std::int16_t>(v.Int(79)));
}

// Background, visual style and sun of views and viewports (AC1021+). Backgrounds and suns are not
// saved, so nothing points at them.
void ViewLinks(Encoding& x, const GroupView& v) {
    // The null handles still have to be written, because handles are told apart by their place in
    // the sequence.
    x.H(4, 0);
    x.H(5, v.Handle(348));
    x.H(3, 0);
}

// Most values come from the record object and a few from its groups. The count of owned entities
// stands among the data and their handles come later, so both must follow the same version and
// external tests.
void BlockHeader(Encoding& x, const OdDbBlockTableRecord& btr) {
    RecordHead<OdDbBlockTableRecord>(x);
    DwgBitWriter& w = x.d();
    const int flags = btr.blockFlags();
    w.B((flags & 1) != 0);
    w.B((flags & 2) != 0);
    w.B((flags & 4) != 0);
    w.B((flags & 8) != 0);
    w.B((flags & 32) != 0);
    // Either bit 4 or bit 8 makes the block external. This drops the owned count and the owned
    // handles, while the begin, end and layout handles stay.
    const bool external = (flags & 12) != 0;  // external references own no entities
    if (x.atLeast(DwgVersion::R2004) && !external) w.BL(static_cast<std::int32_t>(x.place.owned.size()));
    const OdGePoint3d o = btr.origin();
    w.BD3({o.x, o.y, o.z});
    x.T(btr.pathName().str());
    w.RC(0);  // no inserts listed
    x.T(btr.comments().str());
    // The preview's bytes are held in the text of group 310. Without that group the length is 0
    // and no bytes follow.
    const CapturedGroup* preview = x.g.Find(310);
    const std::string bytes = preview ? preview->text : std::string();
    w.BL(static_cast<std::int32_t>(bytes.size()));
    w.rawBytes(bytes.data(), bytes.size());
    if (x.atLeast(DwgVersion::R2007)) {
        w.BS(btr.insertionUnits());
        w.B(btr.explodable());
        w.RC(static_cast<std::uint8_t>(x.g.Int(Field<OdDbBlockTableRecord, "scale">)));
    }
    x.H(3, btr.blockBeginId().getHandle().value());
    if (x.atLeast(DwgVersion::R2004)) {
        if (!external)
            for (std::uint64_t h : x.place.owned) x.H(3, h);
    } else if (!external) {
        // Before R2004 the first and last entity stand for the whole run. An empty block writes
        // two null handles, and a block with one entity writes its handle twice.
        x.H(4, x.place.owned.empty() ? 0 : x.place.owned.front());
        x.H(4, x.place.owned.empty() ? 0 : x.place.owned.back());
    }
    x.H(3, btr.blockEndId().getHandle().value());
    x.H(5, btr.getLayoutId().getHandle().value());
}

}  // namespace

// State bits and lineweight share one short. The colour, the plot style, the material (from R2007
// on) and the linetype follow it.
std::uint16_t EncodeLayer(Encoding& x, std::uint16_t type) {
    using L = OdDbLayerTableRecord;
    RecordHead<L>(x);
    const GroupView l = x.g.Subclass("AcDbLayerTableRecord");
    const int flags = static_cast<int>(l.Int(Field<L, "flags">));
    const int color = static_cast<int>(l.Int(62, 7));
    int values = 0;
    if (flags & 1) values |= 1;
    // A negative colour means the layer is off. The sign becomes bit 2 here and is removed from
    // the index below.
    if (color < 0) values |= 2;
    if (flags & 2) values |= 4;
    if (flags & 4) values |= 8;
    // A layer without group 290 counts as plotted.
    if (l.Int(290, 1) != 0) values |= 16;
    // The lineweight goes in as a table index above the five state bits. A locked, plotted layer
    // (8 + 16) with lineweight index 3 gives 24 + 96 = 120.
    values |= LineweightIndex(static_cast<int>(l.Int(Field<L, "lineweight">))) << 5;
    DwgBitWriter& w = x.d();
    w.BS(static_cast<std::int16_t>(values));
    DwgColor c;
    c.index = static_cast<std::int16_t>(std::abs(color));
    if (x.atLeast(DwgVersion::R2004)) {
        c.hasRgb = true;
        // The true colour of group 420 wins where there is one; otherwise the word is made from
        // the index. Before R2004 the index is all that is set.
        c.rgb = ColorWord(c.index, l.Has(420), static_cast<std::uint32_t>(l.Int(420)));
        SetColorNameText(c, l.Text(430));
    }
    x.CMC(c);
    x.H(5, l.Handle(Field<L, "plotstyle_handle">));
    if (x.atLeast(DwgVersion::R2007)) x.H(5, l.Handle(Field<L, "material_handle">));
    std::uint64_t linetype = x.ctx.Symbol(SymbolKind::Linetype, l.Text(Field<L, "linetype">.code, L"Continuous"));
    // A linetype name that finds no handle falls back to the continuous linetype, so the layer
    // does not point at nothing.
    if (linetype == 0) linetype = x.ctx.continuous;
    x.H(5, linetype);
    return type;
}

std::uint16_t EncodeStyle(Encoding& x, std::uint16_t type) {
    using S = OdDbTextStyleTableRecord;
    RecordHead<S>(x);
    const GroupView s = x.g.Subclass("AcDbTextStyleTableRecord");
    // RecordHead has already used bits 16 and 64 of these flags; the bits of the style itself are
    // written here.
    const int flags = static_cast<int>(s.Int(Field<S, "flags">));
    DwgBitWriter& w = x.d();
    w.B((flags & 1) != 0);  // shape file
    w.B((flags & 4) != 0);  // vertical
    w.BD(s.Real(Field<S, "height">));
    w.BD(s.Real(Field<S, "width">));
    w.BD(s.Angle(Field<S, "oblique">));
    w.RC(static_cast<std::uint8_t>(s.Int(Field<S, "generation_flags">)));
    w.BD(s.Real(Field<S, "last_height">));
    x.T(s.Text(Field<S, "font">));
    x.T(s.Text(Field<S, "bigfont">));
    return type;
}

std::uint16_t EncodeLinetype(Encoding& x, std::uint16_t type) {
    // The cast is unchecked, so this may be called for linetype records and nothing else.
    Linetype(x, static_cast<const OdDbLinetypeTableRecord&>(x.object));
    return type;
}

std::uint16_t EncodeView(Encoding& x, std::uint16_t type) {
    using V = OdDbViewTableRecord;
    RecordHead<V>(x);
    const GroupView v = x.g.Subclass("AcDbViewTableRecord");
    DwgBitWriter& w = x.d();
    w.BD(v.Real(Field<V, "height">));
    w.BD(v.Real(Field<V, "width">));
    w.RD2(v.Point2(Field<V, "center">));
    w.BD3(v.Point(Field<V, "target">));
    w.BD3(v.Point(Field<V, "direction">));
    w.BD(v.Angle(Field<V, "view_twist">));
    LensClipsModeAndLighting<V>(x, v);
    w.B((v.Int(Field<V, "flags">) & 1) != 0);
    // This one flag decides on the axes here and on the two handles further down. Both tests must
    // agree with the bit written, which tells a reader whether to expect them.
    const bool hasUcs = v.Int(72) != 0;
    w.B(hasUcs);
    if (hasUcs) UcsAxes(x, v, 110);
    if (x.atLeast(DwgVersion::R2007)) {
        w.B(v.Int(73) != 0);
        ViewLinks(x, v);
    }
    if (hasUcs) {
        // Group 346 goes before 345 here, while EncodeVport writes them the other way round.
        x.H(5, v.Handle(346));
        x.H(5, v.Handle(345));
    }
    if (x.atLeast(DwgVersion::R2007)) x.H(4, 0);  // live sections are not saved
    return type;
}

std::uint16_t EncodeUcs(Encoding& x, std::uint16_t type) {
    using U = OdDbUCSTableRecord;
    RecordHead<U>(x);
    const GroupView u = x.g.Subclass("AcDbUCSTableRecord");
    DwgBitWriter& w = x.d();
    UcsAxes(x, u, Field<U, "origin">.code);
    // orthographic origins: a 71 kind, then its 13/23/33 point
    std::vector<std::pair<int, DwgPoint3>> origins;
    // A 71 opens a new entry and the coordinates after it fill that entry, so the groups 71 = 1,
    // 13 = 5, 23 = 0, 33 = 2 give kind 1 at (5, 0, 2). Coordinates before the first 71 are passed
    // over.
    for (const CapturedGroup& g : u) {
        if (g.code == 71) origins.push_back({static_cast<int>(g.integer), {}});
        if (origins.empty()) continue;
        if (g.code == 13) origins.back().second.x = g.real;
        if (g.code == 23) origins.back().second.y = g.real;
        if (g.code == 33) origins.back().second.z = g.real;
    }
    // The number of entries has to be known before the first is written, which is why they are
    // collected first.
    w.BS(static_cast<std::int16_t>(origins.size()));
    for (const auto& [kind, origin] : origins) {
        w.BS(static_cast<std::int16_t>(kind));
        w.BD3(origin);
    }
    x.H(5, u.Handle(346));
    x.H(5, 0);  // the named UCS is not a DXF group
    return type;
}

std::uint16_t EncodeVport(Encoding& x, std::uint16_t type) {
    using V = OdDbViewportTableRecord;
    RecordHead<V>(x);
    const GroupView v = x.g.Subclass("AcDbViewportTableRecord");
    DwgBitWriter& w = x.d();
    const double height = v.Real(Field<V, "height">);
    w.BD(height);
    // DXF holds the ratio and the stream wants the width: height 10 with ratio 1.5 gives 15.
    w.BD(v.Real(Field<V, "aspect_ratio">) * height);
    w.RD2(v.Point2(Field<V, "center">));
    w.BD3(v.Point(Field<V, "target">));
    w.BD3(v.Point(Field<V, "direction">));
    w.BD(v.Angle(Field<V, "view_twist">));
    LensClipsModeAndLighting<V>(x, v);
    w.RD2(v.Point2(Field<V, "lower_left">));
    w.RD2(v.Point2(Field<V, "upper_right">));
    // Bit 8 of group 71 has its own place here; LensClipsModeAndLighting has written bits 1, 2, 4
    // and 16.
    w.B((v.Int(71) & 8) != 0);
    w.BS(static_cast<std::int16_t>(v.Int(72, 1000)));
    w.B(v.Int(73, 1) != 0);
    // A two-bit field, so values from 0 to 3 fit; a missing group gives 3, both bits set.
    w.BB(static_cast<unsigned>(v.Int(74, 3)));
    // From here on the order is that of the stream, not of the group codes: 76 and the grid
    // spacing come before 75, 77 and 78.
    w.B(v.Int(76) != 0);
    w.RD2(v.Point2(Field<V, "grid_spacing">));
    w.B(v.Int(75) != 0);
    w.B(v.Int(77) != 0);
    w.BS(static_cast<std::int16_t>(v.Int(78)));
    w.BD(v.Angle(Field<V, "snap_rotation">));
    w.RD2(v.Point2(Field<V, "snap_base">));
    w.RD2(v.Point2(Field<V, "snap_spacing">));
    w.B(false);
    w.B(v.Int(65, 1) != 0);
    // Viewports write their axes without a flag before them, and the two handles below likewise,
    // unlike views.
    UcsAxes(x, v, 110);
    if (x.atLeast(DwgVersion::R2007)) {
        w.BS(static_cast<std::int16_t>(v.Int(60, 7)));
        w.BS(static_cast<std::int16_t>(v.Int(61, 5)));
        ViewLinks(x, v);
    }
    x.H(5, v.Handle(345));
    x.H(5, v.Handle(346));
    return type;
}

std::uint16_t EncodeAppid(Encoding& x, std::uint16_t type) {
    // Application names have nothing of their own beyond the head except one zero byte.
    RecordHead<OdDbRegAppTableRecord>(x);
    x.d().RC(0);
    return type;
}

// The dimension variables of a style are the header's in the same order, under the record's codes.
std::uint16_t EncodeDimstyle(Encoding& x, std::uint16_t type) {
    RecordHead<OdDbDimStyleTableRecord>(x);
    const GroupView s = x.g.Subclass("AcDbDimStyleTableRecord");
    DwgBitWriter& w = x.d();
    bool inRange = false;
    for (const HeaderVariable& v : HeaderVariables()) {
        // Set before the test below, so that $DIMPOST itself is written. Variables may have no
        // name, and a string view must not be made from a null pointer.
        if (v.name() && std::string_view(v.name()) == "$DIMPOST") inRange = true;
        if (!inRange) continue;
        // The header table lists variables for all versions; those outside their range are skipped
        // without leaving a gap.
        if (x.version() >= v.from && x.version() <= v.to) {
            const int code = v.dimStyleCode();
            switch (v.type) {
                // A missing group takes the header variable's value as its default, as do the
                // other numeric kinds; texts and handles are given none.
                case HeaderType::B: w.B(s.Int(code, static_cast<std::int64_t>(v.value())) != 0); break;
                case HeaderType::BS:
                    w.BS(static_cast<std::int16_t>(s.Int(code, static_cast<std::int64_t>(v.value()))));
                    break;
                case HeaderType::BD: w.BD(s.Real(code, v.value())); break;
                case HeaderType::TV: x.T(s.Text(code)); break;
                case HeaderType::CMC: {
                    DwgColor c;
                    c.index = static_cast<std::int16_t>(s.Int(code, static_cast<std::int64_t>(v.value())));
                    c.hasRgb = x.atLeast(DwgVersion::R2004);
                    c.rgb = ColorWord(c.index, false, 0);
                    x.CMC(c);
                    break;
                }
                case HeaderType::H: x.H(5, s.Handle(code)); break;
                default: break;
            }
        }
        // Tested after the write, so $DIMLWE is still included, and outside the version test, so
        // the walk ends here even for versions that lack it.
        if (std::string_view(v.name() ? v.name() : "") == "$DIMLWE") break;
    }
    w.B(false);
    return type;
}

std::uint16_t EncodeBlockRecord(Encoding& x, std::uint16_t type) {
    // Relies on the caller to pass a block record, as the cast does not check it.
    BlockHeader(x, static_cast<const OdDbBlockTableRecord&>(x.object));
    return type;
}

}  // namespace dwgio
