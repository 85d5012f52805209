// Cell style maps: the cell styles a drawing's tables may use, in the cell format the table
// styles of AC1024 and later share, written as the bracketed groups DXF files hold.
#include "platform/drawingsdk/io/dwg/objects/decode_state.h"
#include "platform/drawingsdk/io/dwg/objects/kind_codecs.h"
#include "platform/drawingsdk/io/common/dwg_read_error.h"
#include "platform/drawingsdk/io/dwg/objects/table_format.h"

namespace dwgio {
namespace {

void Color(Decoding& x, std::int16_t index, std::uint32_t word) {
    x.w.integer(62, TableColorIndex(index, word));
    if ((word >> 24) == 0xC2) x.w.integer(420, word & 0xFFFFFF);
}

void Content(Decoding& x, const TableContentFormat& c) {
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
    Color(x, c.colorIndex, c.colorWord);
    w.handle(340, c.textStyle);
    w.real(144, c.textHeight);
    w.ascii(309, "CONTENTFORMAT_END");
}

void CellFormat(Decoding& x, const TableCellFormat& f) {
    DxfGroupWriter& w = x.w;
    w.ascii(1, "TABLEFORMAT_BEGIN");
    w.integer(90, f.type);
    w.integer(170, f.dataFlags);
    if (f.dataFlags != 0) {
        w.integer(91, f.overrides);
        w.integer(92, f.merge);
        Color(x, f.backgroundIndex, f.backgroundWord);
        w.integer(93, f.layout);
        Content(x, f.content);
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
            Color(x, b.colorIndex, b.colorWord);
            w.integer(92, b.lineweight);
            w.handle(340, b.linetype);
            w.integer(93, b.invisible);
            w.real(40, b.spacing);
            w.ascii(309, "GRIDFORMAT_END");
        }
    }
    w.ascii(309, "TABLEFORMAT_END");
}

}  // namespace

bool DecodeCellStyleMap(Decoding& x) {
    if (!x.atLeast(DwgVersion::R2000)) return false;
    DwgBitReader& r = x.d();
    const std::int32_t count = r.BL();
    if (count < 0 || static_cast<std::size_t>(count) > r.remaining() / 16)
        Fail("a cell style map's style count is damaged");
    struct Style {
        TableCellFormat format;
        std::int32_t id, kind;
        std::wstring name;
    };
    std::vector<Style> styles;
    for (std::int32_t i = 0; i < count; ++i) {
        Style s;
        s.format = ReadTableCellFormat(x);
        s.id = r.BL();
        s.kind = r.BL();
        s.name = x.T();
        styles.push_back(std::move(s));
    }
    x.WriteObjectStart("CELLSTYLEMAP", x.out.owner);
    DxfGroupWriter& w = x.w;
    w.ascii(100, "AcDbCellStyleMap");
    w.integer(90, count);
    for (const Style& s : styles) {
        w.ascii(300, "CELLSTYLE");
        CellFormat(x, s.format);
        w.ascii(1, "CELLSTYLE_BEGIN");
        w.integer(90, s.id);
        w.integer(91, s.kind);
        w.text(300, s.name);
        w.ascii(309, "CELLSTYLE_END");
    }
    return true;
}

}  // namespace dwgio
