// Cell style maps: the cell styles a drawing's tables may use, in the cell format the table
// styles of AC1024 and later share, written as the bracketed groups DXF files hold.
#include "platform/drawingsdk/io/dwg/objects/decode_state.h"
#include "platform/drawingsdk/io/dwg/objects/kind_codecs.h"
#include "platform/drawingsdk/io/common/dwg_read_error.h"
#include "platform/drawingsdk/io/dwg/objects/table_format.h"

namespace dwgio {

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
    x.WriteObjectStart("CELLSTYLEMAP", x.out.owner());
    DxfGroupWriter& w = x.w;
    w.ascii(100, "AcDbCellStyleMap");
    w.integer(90, count);
    for (const Style& s : styles) {
        w.ascii(300, "CELLSTYLE");
        WriteCellFormatGroups(x, s.format);
        w.ascii(1, "CELLSTYLE_BEGIN");
        w.integer(90, s.id);
        w.integer(91, s.kind);
        w.text(300, s.name);
        w.ascii(309, "CELLSTYLE_END");
    }
    return true;
}

}  // namespace dwgio
