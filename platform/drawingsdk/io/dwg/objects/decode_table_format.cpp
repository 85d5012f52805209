// Cell formats and table styles of AC1024 and later files. Table styles are written as the
// groups DXF files hold: three row styles (data, title, header) made from the cell styles of
// those names.
#include "platform/drawingsdk/io/dwg/objects/decode_state.h"
#include "platform/drawingsdk/io/common/dwg_read_error.h"
#include "platform/drawingsdk/io/dwg/objects/table_format.h"

namespace dwgio {
namespace {

constexpr std::int32_t kMaxBorders = 6;

// A colour as index and colour word, in this full form in every version (AC1015 files hold cell
// style maps too); names (rare in tables) are read and dropped.
void ReadColor(Decoding& x, std::int16_t& index, std::uint32_t& word) {
    DwgBitReader& r = x.d();
    index = r.BS();
    word = static_cast<std::uint32_t>(r.BL());
    const std::uint8_t names = r.RC();
    if (names & 1) x.T();
    if (names & 2) x.T();
}

// The row styles of a style in the groups of its DXF form: data, title and header.
void WriteRowStyle(Decoding& x, const TableCellFormat& f) {
    DxfGroupWriter& w = x.w;
    const TableContentFormat& c = f.content;
    x.WriteName(7, c.textStyle);
    w.real(140, c.textHeight);
    w.integer(170, c.alignment);
    w.integer(62, TableColorIndex(c.colorIndex, c.colorWord));
    // Without fill the colour word says so and the index keeps the colour last chosen.
    const bool filled = (f.backgroundWord >> 24) != kNoColorMethod;
    w.integer(63, filled || f.backgroundIndex == 0 ? TableColorIndex(f.backgroundIndex, f.backgroundWord)
                                                   : f.backgroundIndex);
    w.integer(283, filled ? 1 : 0);
    w.integer(90, c.valueType);
    w.integer(91, c.unitType);
    w.text(1, c.valueFormat);
    for (int edge = 0; edge < 6; ++edge) {
        TableBorder b;
        for (const TableBorder& each : f.borders) {
            if (each.edge == 1 << edge) b = each;
        }
        w.integer(274 + edge, b.lineweight);
        w.integer(284 + edge, b.invisible ? 0 : 1);
        w.integer(64 + edge, TableColorIndex(b.colorIndex, b.colorWord));
    }
}

// A colour of the bracketed forms: its index, and its true colour where it has one.
void GroupColor(Decoding& x, std::int16_t index, std::uint32_t word) {
    x.w.integer(62, TableColorIndex(index, word));
    if ((word >> 24) == 0xC2) x.w.integer(420, word & 0xFFFFFF);
}

}  // namespace

int TableColorIndex(std::int16_t index, std::uint32_t word) {
    DwgColor c;
    c.index = index;
    c.rgb = word;
    c.hasRgb = true;
    return (word >> 24) == kNoColorMethod ? 257 : ColorIndexOf(c);
}

void ReadTableContentFormat(Decoding& x, TableContentFormat& f) {
    DwgBitReader& r = x.d();
    f.overrides = r.BL();
    f.flags = r.BL();
    f.valueType = r.BL();
    f.unitType = r.BL();
    f.valueFormat = x.T();
    f.rotation = r.BD();
    f.blockScale = r.BD();
    f.alignment = r.BL();
    ReadColor(x, f.colorIndex, f.colorWord);
    f.textStyle = x.H();
    f.textHeight = r.BD();
}

TableCellFormat ReadTableCellFormat(Decoding& x) {
    DwgBitReader& r = x.d();
    TableCellFormat f;
    f.type = r.BL();
    f.dataFlags = r.BS();
    if (f.dataFlags == 0) return f;
    f.overrides = r.BL();
    f.merge = r.BL();
    ReadColor(x, f.backgroundIndex, f.backgroundWord);
    f.layout = r.BL();
    ReadTableContentFormat(x, f.content);
    f.marginFlags = r.BS();
    if (f.marginFlags & 1) {
        for (double& m : f.margins) m = r.BD();
    }
    const std::int32_t borders = r.BL();
    if (borders < 0 || borders > kMaxBorders) Fail("a table cell format's border count is damaged");
    for (std::int32_t i = 0; i < borders; ++i) {
        TableBorder b;
        b.edge = r.BL();
        if (b.edge != 0) {
            b.overrides = r.BL();
            b.type = r.BL();
            ReadColor(x, b.colorIndex, b.colorWord);
            b.lineweight = r.BL();
            b.linetype = x.H();
            b.invisible = r.BL();
            b.spacing = r.BD();
        }
        f.borders.push_back(b);
    }
    return f;
}

// Styles with cell styles beyond title, header and data have no DXF form of their own here:
// they stay kept as data.
bool DecodeTableStyleContent(Decoding& x) {
    DwgBitReader& r = x.d();
    const int version = r.RC();
    const std::wstring description = x.T();
    r.BL();  // flags of no known meaning (0, or 8 in some files)
    r.BL();  // 101 in every file seen
    x.H();   // a reference, null in every file seen
    const TableCellFormat table = ReadTableCellFormat(x);
    r.BL();
    r.BL();
    x.T();  // the table's own cell style: its id, class and name
    const std::int32_t count = r.BL();
    if (count < 0 || static_cast<std::size_t>(count) > r.remaining() / 16)
        Fail("a table style's cell style count is damaged");
    static const wchar_t* const kRows[] = {L"_DATA", L"_TITLE", L"_HEADER"};
    TableCellFormat rows[3];
    bool found[3] = {};
    for (std::int32_t i = 0; i < count; ++i) {
        r.BL();
        TableCellFormat f = ReadTableCellFormat(x);
        r.BL();
        r.BL();
        const std::wstring name = x.T();
        int row = 0;
        while (row < 3 && name != kRows[row]) ++row;
        if (row == 3 || found[row]) Fail("a table style has cell styles of its own");
        found[row] = true;
        rows[row] = std::move(f);
    }
    if (!found[0] || !found[1] || !found[2]) Fail("a table style lacks a title, header or data cell style");
    DxfGroupWriter& w = x.w;
    x.WriteObjectStart("TABLESTYLE", x.out.owner());
    w.ascii(100, "AcDbTableStyle");
    w.integer(280, version);
    w.text(3, description);
    w.integer(70, 0);
    w.integer(71, 0);
    w.real(40, table.margins[1]);
    w.real(41, table.margins[0]);
    w.integer(280, 0);
    w.integer(281, 0);
    for (const TableCellFormat& f : rows) WriteRowStyle(x, f);
    return true;
}

void WriteContentFormatGroups(Decoding& x, const TableContentFormat& c) {
    DxfGroupWriter& w = x.w;
    w.ascii(300, "CONTENTFORMAT");
    w.ascii(1, "CONTENTFORMAT_BEGIN");
    w.integer(90, c.overrides);
    w.integer(91, c.flags);
    w.integer(92, c.valueType);
    w.integer(93, c.unitType);
    w.text(300, c.valueFormat);
    w.real(40, c.rotation);
    w.real(140, c.blockScale);
    w.integer(94, c.alignment);
    GroupColor(x, c.colorIndex, c.colorWord);
    w.handle(340, c.textStyle);
    w.real(144, c.textHeight);
    w.ascii(309, "CONTENTFORMAT_END");
}

void WriteCellFormatGroups(Decoding& x, const TableCellFormat& f) {
    DxfGroupWriter& w = x.w;
    w.ascii(1, "TABLEFORMAT_BEGIN");
    w.integer(90, f.type);
    w.integer(170, f.dataFlags);
    if (f.dataFlags != 0) {
        w.integer(91, f.overrides);
        w.integer(92, f.merge);
        GroupColor(x, f.backgroundIndex, f.backgroundWord);
        w.integer(93, f.layout);
        WriteContentFormatGroups(x, f.content);
        w.integer(171, f.marginFlags);
        if (f.marginFlags & 1) {
            w.ascii(301, "MARGIN");
            w.ascii(1, "CELLMARGIN_BEGIN");
            for (double m : f.margins) w.real(40, m);
            w.ascii(309, "CELLMARGIN_END");
        }
        w.integer(94, static_cast<std::int32_t>(f.borders.size()));
        for (const TableBorder& b : f.borders) {
            w.integer(95, b.edge);
            if (b.edge == 0) continue;
            w.ascii(302, "GRIDFORMAT");
            w.ascii(1, "GRIDFORMAT_BEGIN");
            w.integer(90, b.overrides);
            w.integer(91, b.type);
            GroupColor(x, b.colorIndex, b.colorWord);
            w.integer(92, b.lineweight);
            w.handle(340, b.linetype);
            w.integer(93, b.invisible);
            w.real(40, b.spacing);
            w.ascii(309, "GRIDFORMAT_END");
        }
    }
    w.ascii(309, "TABLEFORMAT_END");
}

}  // namespace dwgio
