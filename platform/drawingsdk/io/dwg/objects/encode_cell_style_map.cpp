// Cell style maps from the bracketed groups of their DXF form, in the cell format the table
// styles of AC1024 and later share.
#include "platform/drawingsdk/io/dwg/objects/encode_state.h"
#include "platform/drawingsdk/io/dwg/objects/group_cursor.h"
#include "platform/drawingsdk/io/dwg/objects/kind_codecs.h"
#include "platform/drawingsdk/io/dwg/objects/table_format.h"

namespace dwgio {

std::uint16_t EncodeCellStyleMap(Encoding& x, std::uint16_t type) {
    if (type == 0 || !x.atLeast(DwgVersion::R2000)) return 0;
    struct Style {
        TableCellFormat format;
        std::int32_t id = 0, kind = 0;
        std::wstring name;
    };
    std::vector<Style> styles;
    GroupCursor c(x.g.Subclass("AcDbCellStyleMap"));
    c.Take(90);
    while (!c.AtEnd()) {
        if (!c.TakeText(300, "CELLSTYLE")) {
            c.SkipPast(300, "CELLSTYLE");
            continue;
        }
        Style s;
        s.format = ReadCellFormatGroups(c);
        if (c.TakeText(1, "CELLSTYLE_BEGIN")) {
            s.id = c.Int(90);
            s.kind = c.Int(91);
            s.name = c.Text(300);
            c.SkipPast(309, "CELLSTYLE_END");
        }
        styles.push_back(std::move(s));
    }
    x.ObjectHeader();
    DwgBitWriter& w = x.d();
    w.BL(static_cast<std::int32_t>(styles.size()));
    for (const Style& s : styles) {
        WriteTableCellFormat(x, s.format);
        w.BL(s.id);
        w.BL(s.kind);
        x.T(s.name);
    }
    return type;
}

}  // namespace dwgio
