// Data tables (the cells a table keeps for earlier versions, a map's class names) in DWG bit
// order, written as their DXF groups.
#include "platform/drawingsdk/io/common/dwg_read_error.h"
#include "platform/drawingsdk/io/dwg/objects/data_table_layout.h"
#include "platform/drawingsdk/io/dwg/objects/decode_helpers.h"
#include "platform/drawingsdk/io/dwg/objects/decode_state.h"
#include "platform/drawingsdk/io/dwg/objects/kind_codecs.h"

namespace dwgio {

bool DecodeDataTable(Decoding& x) {
    if (!DataTableLayoutConfirmed(x.version())) return false;
    DwgBitReader& r = x.d();
    const std::int16_t flags = r.BS();
    const std::int32_t columns = r.BL(), rows = r.BL();
    if (columns < 0 || rows < 0) Fail("a data table's size is damaged");
    CheckCount(x, static_cast<std::uint64_t>(columns), 4, CountedIn::AnyStream);
    const std::wstring name = x.T();

    // Cells are read before any group is written: a table with a column of a kind not known here
    // is kept as data, its references as they were.
    const DwgBitReader references = x.s.handles;
    std::string cells;
    DxfGroupWriter w(cells);
    for (std::int32_t c = 0; c < columns; ++c) {
        const std::int32_t kind = r.BL();
        if (!IsDataTableColumn(kind)) {
            x.s.handles = references;
            return false;
        }
        w.integer(92, kind);
        w.text(2, x.T());
        CheckCount(x, static_cast<std::uint64_t>(rows), 2, CountedIn::AnyStream);
        const auto column = static_cast<DataTableColumn>(kind);
        const int code = DataTableCellCode(column);
        for (std::int32_t i = 0; i < rows; ++i) {
            switch (column) {
                case DataTableColumn::Integer: w.integer(code, r.BL()); break;
                case DataTableColumn::Real: w.real(code, r.BD()); break;
                case DataTableColumn::Text: w.text(code, x.T()); break;
                case DataTableColumn::Object: w.handle(code, x.H()); break;
            }
        }
    }
    if (r.remaining() != 0) Fail("a data table does not end where its cells do");

    x.WriteObjectStart("DATATABLE", x.out.owner());
    x.w.ascii(100, "AcDbDataTable");
    x.w.integer(70, flags);
    x.w.integer(90, columns);
    x.w.integer(91, rows);
    x.w.text(1, name);
    x.w.buffer() += cells;
    return true;
}

}  // namespace dwgio
