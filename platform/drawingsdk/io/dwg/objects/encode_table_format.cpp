// Cell formats and table styles in the form of AC1024 and later, from the groups DXF files hold:
// each row style (data, title, header) becomes the cell style of that name.
#include "platform/drawingsdk/io/dwg/objects/encode_state.h"
#include "platform/drawingsdk/io/dwg/objects/group_cursor.h"
#include "platform/drawingsdk/io/dwg/objects/table_format.h"

namespace dwgio {
namespace {

// Turns DXF table formats into TableCellFormat values and writes those to the bit stream.
// RowFormat fills one from the flat groups of a row style, ReadCellFormatGroups from bracketed
// BEGIN and END groups. WriteTableCellFormat then writes it, with WriteTableContentFormat for the
// part inside, and EncodeTableStyleContent does so for a table and its three row styles. The
// stream carries no field tags, so the order of the write calls is the layout; the cursor readers
// depend on group order in the same way.
void WriteColor(Encoding& x, std::int16_t index, std::uint32_t word) {
    x.d().BS(index);
    x.d().BL(static_cast<std::int32_t>(word));
    x.d().RC(0);
}

// The colour word of a DXF colour index of a table (257: no colour).
std::uint32_t WordOf(std::int64_t index) {
    if (index == 257) return kNoColorMethod << 24;
    return ColorWord(static_cast<std::int16_t>(index), false, 0);
}

// The row is 0 for data, 1 for title and 2 for header. It sets the merge flag and the defaults for
// missing groups, such as a text height of 0.25 for titles and 0.18 for the others.
TableCellFormat RowFormat(Encoding& x, const GroupView& r, int row, const std::array<double, 6>& margins) {
    TableCellFormat f;
    f.merge = row == 1 ? 0x8000 : 0;  // titles span the table
    TableContentFormat& c = f.content;
    c.textStyle = x.ctx.Symbol(SymbolKind::TextStyle, r.Text(7, L"Standard"));
    c.textHeight = r.Real(140, row == 1 ? 0.25 : 0.18);
    c.alignment = static_cast<std::int32_t>(r.Int(170, row == 0 ? 2 : 5));
    const std::int64_t color = r.Int(62, 0);
    // 257 is not kept as an index: the index becomes 0 and the word alone says there is no colour.
    c.colorIndex = static_cast<std::int16_t>(color == 257 ? 0 : color);
    c.colorWord = WordOf(color);
    c.valueType = static_cast<std::int32_t>(r.Int(90, 512));
    c.unitType = static_cast<std::int32_t>(r.Int(91));
    c.valueFormat = r.Text(1);
    const std::int64_t background = r.Int(63, 7);
    // A fill needs both a nonzero 283 and a colour other than 257. With 283 at 0 and 63 at 7,
    // index 7 is kept but the word says no colour.
    const bool filled = r.Int(283) != 0 && background != 257;
    f.backgroundIndex = static_cast<std::int16_t>(background == 257 ? 0 : background);
    f.backgroundWord = filled ? WordOf(background) : kNoColorMethod << 24;
    f.margins = margins;
    for (int edge = 0; edge < 6; ++edge) {
        TableBorder b;
        // The edge is stored as a bit, and its groups are found by offset: edge 3 gives mask 8 and
        // reads 277, 287 and 67.
        b.edge = 1 << edge;
        b.lineweight = static_cast<std::int32_t>(r.Int(274 + edge, -2));
        // The group says visible and the field says invisible, so the value is inverted; a missing
        // group leaves the edge visible.
        b.invisible = r.Int(284 + edge, 1) == 0 ? 1 : 0;
        const std::int64_t color = r.Int(64 + edge, 0);
        b.colorIndex = static_cast<std::int16_t>(color == 257 ? 0 : color);
        b.colorWord = WordOf(color);
        f.borders.push_back(b);
    }
    return f;
}

// A colour of the bracketed forms: 257 for none, a true colour where group 420 gives one.
void GroupColor(GroupCursor& c, std::int16_t& index, std::uint32_t& word) {
    const std::int32_t i = c.Int(62, 0);
    // Taken before the test for 257, so that a 420 beside it does not hold up the cursor.
    const CapturedGroup* rgb = c.Take(420);
    index = static_cast<std::int16_t>(i == 257 ? 0 : i);
    if (i == 257)
        word = kNoColorMethod << 24;
    else
        word = ColorWord(index, rgb != nullptr, rgb ? static_cast<std::uint32_t>(rgb->integer) : 0);
}

}  // namespace

void WriteTableContentFormat(Encoding& x, const TableContentFormat& f) {
    DwgBitWriter& w = x.d();
    w.BL(f.overrides);
    w.BL(f.flags);
    w.BL(f.valueType);
    w.BL(f.unitType);
    x.T(f.valueFormat);
    w.BD(f.rotation);
    w.BD(f.blockScale);
    w.BL(f.alignment);
    WriteColor(x, f.colorIndex, f.colorWord);
    x.H(5, f.textStyle);
    w.BD(f.textHeight);
}

void WriteTableCellFormat(Encoding& x, const TableCellFormat& f) {
    DwgBitWriter& w = x.d();
    w.BL(f.type);
    w.BS(f.dataFlags);
    // A format without data ends here; ReadCellFormatGroups leaves out the same fields on 0.
    if (f.dataFlags == 0) return;
    w.BL(f.overrides);
    w.BL(f.merge);
    WriteColor(x, f.backgroundIndex, f.backgroundWord);
    w.BL(f.layout);
    WriteTableContentFormat(x, f.content);
    w.BS(f.marginFlags);
    if (f.marginFlags & 1) {
        for (double m : f.margins) w.BD(m);
    }
    w.BL(static_cast<std::int32_t>(f.borders.size()));
    for (const TableBorder& b : f.borders) {
        w.BL(b.edge);
        // A border without an edge still counts in the size above but takes up its mask alone.
        if (b.edge == 0) continue;
        w.BL(b.overrides);
        w.BL(b.type);
        WriteColor(x, b.colorIndex, b.colorWord);
        w.BL(b.lineweight);
        x.H(5, b.linetype);
        w.BL(b.invisible);
        w.BD(b.spacing);
    }
}

void EncodeTableStyleContent(Encoding& x, const GroupView& head, const GroupView (&rows)[3]) {
    DwgBitWriter& w = x.d();
    w.RC(0);
    x.T(head.Text(3));
    w.BL(0);
    w.BL(101);
    x.H(5, 0);
    const double horizontal = head.Real(40, 0.06), vertical = head.Real(41, 0.06);
    // With horizontal 0.1 and vertical 0.05 this gives 0.05, 0.1, 0.05, 0.1, 0.3 and 0.15.
    const std::array<double, 6> margins{vertical, horizontal, vertical, horizontal, 3 * horizontal, 3 * vertical};
    // The table's own cell style: the data row's text without borders.
    TableCellFormat table;
    table.margins = margins;
    table.content.textHeight = rows[0].Real(140, 0.18);
    WriteTableCellFormat(x, table);
    w.BL(4);
    w.BL(2);
    x.T(L"Table");
    // Title, header and data with their ids and classes.
    struct Style {
        int row, id, kind;
        const wchar_t* name;
    };
    // The row picks the entry of rows, where data comes first, while the stream wants title,
    // header, data.
    static constexpr Style kStyles[] = {{1, 1, 1, L"_TITLE"}, {2, 2, 1, L"_HEADER"}, {0, 3, 2, L"_DATA"}};
    w.BL(3);
    for (const Style& s : kStyles) {
        w.BL(s.id);
        WriteTableCellFormat(x, RowFormat(x, rows[s.row], s.row, margins));
        w.BL(s.id);
        w.BL(s.kind);
        x.T(s.name);
    }
}

void ReadContentFormatGroups(GroupCursor& c, TableContentFormat& f) {
    // Without the opening marker f keeps the values the caller gave it.
    if (!c.TakeText(1, "CONTENTFORMAT_BEGIN")) return;
    f.overrides = c.Int(90);
    f.flags = c.Int(91);
    f.valueType = c.Int(92, 512);
    f.unitType = c.Int(93);
    f.valueFormat = c.Text(300);
    f.rotation = c.Real(40);
    f.blockScale = c.Real(140, 1);
    f.alignment = c.Int(94, 1);
    GroupColor(c, f.colorIndex, f.colorWord);
    f.textStyle = c.Handle(340);
    f.textHeight = c.Real(144, 0.18);
    c.SkipPast(309, "CONTENTFORMAT_END");
}

TableCellFormat ReadCellFormatGroups(GroupCursor& c) {
    TableCellFormat f;
    if (!c.TakeText(1, "TABLEFORMAT_BEGIN")) return f;
    f.type = c.Int(90, 5);
    f.dataFlags = static_cast<std::int16_t>(c.Int(170, 1));
    if (f.dataFlags != 0) {
        f.overrides = c.Int(91);
        f.merge = c.Int(92);
        GroupColor(c, f.backgroundIndex, f.backgroundWord);
        f.layout = c.Int(93, 1);
        if (c.TakeText(300, "CONTENTFORMAT")) ReadContentFormatGroups(c, f.content);
        f.marginFlags = static_cast<std::int16_t>(c.Int(171, 0));
        if (c.TakeText(301, "MARGIN") && c.TakeText(1, "CELLMARGIN_BEGIN")) {
            // A missing 40 leaves that margin as it was.
            for (double& m : f.margins) m = c.Real(40, m);
            c.SkipPast(309, "CELLMARGIN_END");
        }
        const std::int32_t borders = c.Int(94);
        // No more than six borders are read, whatever group 94 says; SkipPast at the end passes
        // over the rest.
        for (std::int32_t i = 0; i < borders && i < 6; ++i) {
            TableBorder b;
            b.edge = c.Int(95);
            if (b.edge != 0 && c.TakeText(302, "GRIDFORMAT") && c.TakeText(1, "GRIDFORMAT_BEGIN")) {
                b.overrides = c.Int(90);
                b.type = c.Int(91, 1);
                GroupColor(c, b.colorIndex, b.colorWord);
                b.lineweight = c.Int(92, -2);
                b.linetype = c.Handle(340);
                b.invisible = c.Int(93);
                b.spacing = c.Real(40, 0.045);
                c.SkipPast(309, "GRIDFORMAT_END");
            }
            f.borders.push_back(b);
        }
    }
    c.SkipPast(309, "TABLEFORMAT_END");
    return f;
}

}  // namespace dwgio
