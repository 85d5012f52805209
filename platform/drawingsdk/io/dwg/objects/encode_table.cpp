// Tables (ACAD_TABLE) and table styles in the bit order of AC1015 to AC1021, from the groups the
// table decoder writes and DXF files hold. Later versions store tables as table contents (written
// by the table content writer) and table styles as cell styles.
#include <cmath>

#include "platform/drawingsdk/io/dwg/objects/encode_state.h"
#include "platform/drawingsdk/io/dwg/objects/encode_table_content.h"
#include "platform/drawingsdk/io/dwg/objects/kind_codecs.h"
#include "platform/drawingsdk/io/dwg/objects/object_decoder.h"
#include "platform/drawingsdk/io/dwg/objects/table_format.h"
#include "platform/drawingsdk/io/dwg/objects/table_groups.h"

namespace dwgio {
namespace {

constexpr double kDegrees = M_PI / 180.0;

// Table colours carry their colour word in every version; "no colour" has its own method.
void Color(Encoding& x, std::int64_t index) {
    DwgBitWriter& w = x.d();
    if (index == kColorIndexNone) {
        w.BS(0);
        w.BL(static_cast<std::int32_t>(kColorMethodNone << 24));
    } else {
        w.BS(static_cast<std::int16_t>(index));
        w.BL(static_cast<std::int32_t>(ColorWord(static_cast<std::int16_t>(index), false, 0)));
    }
    w.RC(0);
}

// The groups from `from` up to the next group with code `code` (or the end).
GroupView Until(const CapturedGroup* from, const CapturedGroup* end, int code) {
    const CapturedGroup* e = from == end ? end : from + 1;
    while (e != end && e->code != code) ++e;
    return {from, e};
}

void Utf16Value(Encoding& x, const std::wstring& text) {
    std::string bytes;
    for (std::uint16_t u : Utf16FromWide(text)) {
        bytes.push_back(static_cast<char>(u & 0xFF));
        bytes.push_back(static_cast<char>(u >> 8));
    }
    bytes.append(2, '\0');
    x.d().BL(static_cast<std::int32_t>(bytes.size()));
    x.d().rawBytes(bytes.data(), bytes.size());
}

// A value's format and text strings go into the text stream without the terminating zero other
// texts carry.
void ValueText(Encoding& x, const std::wstring& text) {
    const std::vector<std::uint16_t> units = Utf16FromWide(text);
    DwgBitWriter& t = x.s.text();
    t.BS(static_cast<std::int16_t>(units.size()));
    for (std::uint16_t u : units) t.RS(static_cast<std::int16_t>(u));
}

struct ValueFields {
    std::int32_t flags, type, unit;
    std::wstring format, shown;
    std::wstring text;  // of a text value
};

// A value from AC1021 on: its flags, type, datum (`datum` writes it), unit and texts. AC1032 files
// hold numbers, texts and empty general values in a form of their own (see table_groups.h).
template <typename WriteDatum>
void StoredValue(Encoding& x, const ValueFields& v, WriteDatum datum) {
    DwgBitWriter& w = x.d();
    const bool ac1032 = x.atLeast(DwgVersion::R2018) && Ac1032FormOf(v.type, v.flags);
    w.BL(ac1032 ? 0 : v.flags);
    w.BL(v.type);
    if (ac1032 && v.type == kValueGeneral)
        Utf16Value(x, L"");
    else if (ac1032 || !(v.flags & 1))
        datum();
    w.BL(v.unit);
    ValueText(x, v.format);
    // A text value shows itself, which AC1032 files do not store again.
    const bool showsItself = ac1032 && v.type == kValueString && v.shown == v.text;
    if (v.unit != kUnitNoValueString) ValueText(x, showsItself ? std::wstring() : v.shown);
}

// A value's datum of the given type; texts (and general values) before AC1021 are plain texts.
void Datum(Encoding& x, const GroupView& v, std::int32_t type) {
    DwgBitWriter& w = x.d();
    switch (type) {
        case kValueUnknown:
        case kValueLong: w.BL(static_cast<std::int32_t>(v.Int(91))); break;
        case kValueDouble: w.BD(v.Real(140)); break;
        case kValueString:
            if (x.atLeast(DwgVersion::R2007))
                Utf16Value(x, v.Text(1));
            else
                x.T(v.Text(1));
            break;
        case kValueDate: {
            const std::string bytes = v.Utf8(310);
            w.BL(static_cast<std::int32_t>(bytes.size()));
            w.rawBytes(bytes.data(), bytes.size());
            break;
        }
        case kValuePoint: w.RD2(v.Point2(11)); break;
        case kValuePoint3d: w.RD3(v.Point(11)); break;
        case kValueHandle: x.H(5, v.Handle(330)); break;
        case kValueGeneral:
            if (x.atLeast(DwgVersion::R2007))
                w.BL(static_cast<std::int32_t>(v.Int(92)));
            else
                x.T(v.Text(1));
            break;
        default: w.BL(static_cast<std::int32_t>(v.Int(92))); break;
    }
}

}  // namespace

CellGroups SplitCell(const GroupView& cell) {
    CellGroups out{cell, {}};
    for (const CapturedGroup* g = cell.begin(); g != cell.end(); ++g) {
        if (g->code != 301) continue;
        const CapturedGroup* e = g;
        while (e != cell.end() && e->code != 304) ++e;
        out.own = {cell.begin(), g};
        out.value = {g + 1, e};
        break;
    }
    return out;
}

std::wstring CellText(const CellGroups& cell) {
    return cell.own.Has(1) ? cell.own.Text(1) : cell.value.Text(1, cell.value.Text(302));
}

void CellValue(Encoding& x, const GroupView& v, const std::wstring& text) {
    if (v.empty()) {
        StoredValue(x, {text.empty() ? kValueEmpty : 6, text.empty() ? kValueUnknown : kValueString, 0, L"", text, text},
                    [&] { Utf16Value(x, text); });
        return;
    }
    const std::int32_t type = static_cast<std::int32_t>(v.Int(90));
    StoredValue(x,
                {static_cast<std::int32_t>(v.Int(93)), type, static_cast<std::int32_t>(v.Int(94)), v.Text(300),
                 v.Text(302), v.Text(1)},
                [&] { Datum(x, v, type); });
}

void ValueBits(Encoding& x, const GroupView& v) {
    if (x.atLeast(DwgVersion::R2007) && v.Has(93)) {
        CellValue(x, v, L"");
        return;
    }
    if (x.atLeast(DwgVersion::R2007)) {
        // A value of the older form gets the flags and value text the program gives such values
        // when it saves them in the later form: texts show themselves, empty general values have
        // no datum.
        std::int32_t type = static_cast<std::int32_t>(v.Int(90));
        const std::wstring text = v.Text(1);
        if (type == kValueGeneral && !text.empty()) type = kValueString;
        const bool textual = type == kValueString || type == kValueGeneral;
        const std::int32_t flags = (type == kValueGeneral ? 1 : 2) | (textual ? 4 : 0);
        StoredValue(x, {flags, type, 0, L"", type == kValueString ? text : L"", text}, [&] { Datum(x, v, type); });
        return;
    }
    const std::int32_t type = static_cast<std::int32_t>(v.Int(90));
    x.d().BL(type);
    Datum(x, v, type);
}

namespace {

// Which of the cell's properties its groups override, and those properties in bit order.
std::int32_t OverrideFlags(const GroupView& c, std::int32_t stored) {
    std::int32_t flags = stored & ~0x3FFFF;  // higher bits carry no data
    if (c.Has(170)) flags |= kCellAlignment;
    if (c.Has(283)) flags |= kCellNoFill;
    if (c.Has(63)) flags |= kCellFillColor;
    if (c.Has(7)) flags |= kCellTextStyle;
    if (c.Has(140)) flags |= kCellTextHeight;
    for (const CellEdge& e : kCellEdges) {
        if (c.Has(e.colorCode)) flags |= e.colorBit;
        if (c.Has(e.lineweightCode)) flags |= e.lineweightBit;
        if (c.Has(e.visibilityCode)) flags |= e.visibilityBit;
    }
    return flags;
}

void CellOverrides(Encoding& x, const GroupView& c, std::int32_t flags) {
    DwgBitWriter& w = x.d();
    if (flags & kCellAlignment) w.RS(static_cast<std::int16_t>(c.Int(170)));
    if (flags & kCellNoFill) w.B(c.Int(283) != 0);
    if (flags & kCellFillColor) Color(x, c.Int(63));
    if (flags & kCellTextStyle) x.H(5, x.ctx.Symbol(SymbolKind::TextStyle, c.Text(7)));
    if (flags & kCellTextHeight) w.BD(c.Real(140));
    for (const CellEdge& e : kCellEdges) {
        if (flags & e.colorBit) Color(x, c.Int(e.colorCode));
        if (flags & e.lineweightBit) w.BS(static_cast<std::int16_t>(c.Int(e.lineweightCode)));
        if (flags & e.visibilityBit) w.BS(static_cast<std::int16_t>(c.Int(e.visibilityCode)));
    }
}

void Cell(Encoding& x, const GroupView& cell) {
    DwgBitWriter& w = x.d();
    const bool valueForm = x.atLeast(DwgVersion::R2007);
    const CellGroups parts = SplitCell(cell);
    const GroupView& c = parts.own;
    const int type = static_cast<int>(c.Int(171));
    w.BS(static_cast<std::int16_t>(type));
    w.RC(static_cast<std::uint8_t>(c.Int(172)));
    w.B(c.Int(173) != 0);
    w.B(c.Int(174) != 0);
    w.BL(static_cast<std::int32_t>(c.Int(175)));
    w.BL(static_cast<std::int32_t>(c.Int(176)));
    w.BD(c.Real(145) * kDegrees);
    if (type != kCellText && type != kCellBlock) return;
    const std::int32_t overrides = OverrideFlags(c, static_cast<std::int32_t>(c.Has(177) ? c.Int(177) : c.Int(91)));
    const int edges = static_cast<int>(c.Int(178));
    // Attribute definitions of block cells share the flag that announces the overrides.
    std::vector<const CapturedGroup*> attributes = c.All(331);
    bool additional = overrides != 0 || edges != 0;
    const std::wstring text = CellText(parts);
    if (type == kCellText) {
        x.H(5, c.Handle(344));
        if (!valueForm) x.T(text);
        w.B(additional);
    } else {
        additional = additional || !attributes.empty();
        x.H(3, c.Handle(340));
        w.BD(c.Real(144, 1));
        w.B(additional);
        if (additional) {
            // Each definition: its handle, then its index (179) and text (300).
            w.BS(static_cast<std::int16_t>(attributes.size()));
            for (const CapturedGroup* a : attributes) {
                const GroupView rest = Until(a, c.end(), 331);
                x.H(4, rest.Handle(331));
                w.BS(static_cast<std::int16_t>(rest.Int(179)));
                x.T(rest.Text(300));
            }
        }
    }
    if (additional) {
        w.BL(overrides);
        w.RC(static_cast<std::uint8_t>(edges));
        CellOverrides(x, c, overrides);
    }
    if (valueForm) {
        w.BL(static_cast<std::int32_t>(c.Int(92)));
        CellValue(x, parts.value, text);
    }
}

// A table begins as the insert of its block: placement, no attributes, the block.
bool BlockPlacement(Encoding& x, const GroupView& b, const GroupView& head) {
    const std::uint64_t block = head.Has(343) ? head.Handle(343) : x.ctx.Symbol(SymbolKind::Block, b.Text(2));
    if (block == 0) return false;
    DwgBitWriter& w = x.d();
    w.BD3(b.Point(10));
    WriteInsertScale(x, b);
    w.BD(b.Angle(50));
    w.BD3(b.Point(210, {0, 0, 1}));
    w.B(false);
    x.H(5, block);
    return true;
}

std::uint16_t Table(Encoding& x, std::uint16_t type) {
    const GroupView b = x.g.Subclass("AcDbBlockReference");
    const GroupView t = x.g.Subclass("AcDbTable");
    const CapturedGroup* firstCell = t.begin();
    while (firstCell != t.end() && firstCell->code != 171) ++firstCell;
    const GroupView head(t.begin(), firstCell);
    if (!type) return 0;
    const std::vector<const CapturedGroup*> widths = head.All(142), heights = head.All(141);
    const std::int64_t columns = head.Int(92, static_cast<std::int64_t>(widths.size()));
    const std::int64_t rows = head.Int(91, static_cast<std::int64_t>(heights.size()));
    std::vector<GroupView> cells;
    for (const CapturedGroup* g = firstCell; g != t.end();) {
        const GroupView cell = Until(g, t.end(), 171);
        cells.push_back(cell);
        g = cell.end();
    }
    if (rows < 0 || columns < 0 || static_cast<std::size_t>(rows * columns) != cells.size() ||
        widths.size() != static_cast<std::size_t>(columns) || heights.size() != static_cast<std::size_t>(rows)) {
        // A table whose cells do not fill its grid cannot be stored; later versions keep its
        // picture as the insert of its block.
        if (!x.atLeast(DwgVersion::R2010)) return 0;
        return BlockPlacement(x, b, head) ? kTypeInsert : 0;
    }
    if (!BlockPlacement(x, b, head)) return 0;
    if (x.atLeast(DwgVersion::R2010)) {
        EncodeTableContent(x, head, cells, widths, heights);
        return type;
    }
    DwgBitWriter& w = x.d();
    x.H(5, head.Handle(342));
    w.BS(static_cast<std::int16_t>(head.Int(90)));
    w.BD3(head.Point(11, {1, 0, 0}));
    w.BL(static_cast<std::int32_t>(columns));
    w.BL(static_cast<std::int32_t>(rows));
    for (const CapturedGroup* g : widths) w.BD(g->real);
    for (const CapturedGroup* g : heights) w.BD(g->real);
    for (const GroupView& cell : cells) Cell(x, cell);
    // No overrides of the table as a whole, its border colours, lineweights or visibility.
    for (int i = 0; i < 4; ++i) w.B(false);
    return type;
}

std::uint16_t TableStyle(Encoding& x, std::uint16_t type) {
    if (!type || !x.atLeast(DwgVersion::R2000)) return 0;
    const GroupView s = x.g.Subclass("AcDbTableStyle");
    const CapturedGroup* firstRow = s.begin();
    while (firstRow != s.end() && firstRow->code != 7) ++firstRow;
    // Later DXF files lead with a version (280) before the description.
    const CapturedGroup* description = s.begin();
    while (description != firstRow && description->code != 3) ++description;
    const GroupView head(description == firstRow ? s.begin() : description, firstRow);
    // Data, title and header rows, each led by its text style.
    GroupView rows[3];
    const CapturedGroup* g = firstRow;
    for (GroupView& r : rows) {
        r = Until(g, s.end(), 7);
        g = r.end();
    }
    x.ObjectHeader();
    if (x.atLeast(DwgVersion::R2010)) {
        EncodeTableStyleContent(x, head, rows);
        return type;
    }
    DwgBitWriter& w = x.d();
    x.T(head.Text(3));
    w.BS(static_cast<std::int16_t>(head.Int(70)));
    w.BS(static_cast<std::int16_t>(head.Int(71)));
    w.BD(head.Real(40, 0.06));
    w.BD(head.Real(41, 0.06));
    w.B(head.Int(280) != 0);
    w.B(head.Int(281) != 0);
    for (int row = 0; row < 3; ++row) {
        const GroupView& r = rows[row];
        x.H(5, x.ctx.Symbol(SymbolKind::TextStyle, r.Text(7, L"Standard")));
        w.BD(r.Real(140, row == 1 ? 0.25 : 0.18));
        w.BS(static_cast<std::int16_t>(r.Int(170, row == 0 ? 2 : 5)));
        Color(x, r.Int(62, 0));
        Color(x, r.Int(63, 7));
        w.B(r.Int(283) != 0);
        for (int edge = 0; edge < 6; ++edge) {
            w.BS(static_cast<std::int16_t>(r.Int(274 + edge, -2)));
            w.B(r.Int(284 + edge, 1) != 0);
            Color(x, r.Int(64 + edge, 0));
        }
        if (x.atLeast(DwgVersion::R2007)) {
            w.BL(static_cast<std::int32_t>(r.Int(90, kValueGeneral)));
            w.BL(static_cast<std::int32_t>(r.Int(91)));
            x.T(r.Text(1));
        }
    }
    return type;
}

}  // namespace

std::uint16_t EncodeTable(Encoding& x, std::uint16_t type) { return Table(x, type); }

std::uint16_t EncodeTableStyle(Encoding& x, std::uint16_t type) { return TableStyle(x, type); }

}  // namespace dwgio
