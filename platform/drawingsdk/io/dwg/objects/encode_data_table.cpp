// Data tables in DWG bit order, taken from their DXF groups.
#include "platform/drawingsdk/io/dwg/objects/data_table_layout.h"
#include "platform/drawingsdk/io/dwg/objects/encode_helpers.h"
#include "platform/drawingsdk/io/dwg/objects/encode_state.h"
#include "platform/drawingsdk/io/dwg/objects/kind_codecs.h"
#include "platform/drawingsdk/rx/utf8.h"

namespace dwgio {

std::uint16_t EncodeDataTable(Encoding& x, std::uint16_t type) {
    const GroupView v = x.g.Subclass("AcDbDataTable");
    // A table kept as data has none of its own groups.
    if (v.empty() || !DataTableLayoutConfirmed(x.version())) return 0;
    const std::int64_t columns = v.Int(90), rows = v.Int(91);
    x.ObjectHeader();
    DwgBitWriter& w = x.d();
    w.BS(static_cast<std::int16_t>(v.Int(70)));
    w.BL(static_cast<std::int32_t>(columns));
    w.BL(static_cast<std::int32_t>(rows));
    x.T(v.Text(1));
    // Each column: its kind (92) and name (2), then one cell a row in the kind's group code.
    const CapturedGroup* g = v.begin();
    for (std::int64_t c = 0; c < columns; ++c) {
        while (g != v.end() && g->code != 92) ++g;
        if (g == v.end() || !IsDataTableColumn(static_cast<std::int32_t>(g->integer))) return 0;
        const auto column = static_cast<DataTableColumn>(g->integer);
        w.BL(static_cast<std::int32_t>(g->integer));
        ++g;
        const bool named = g != v.end() && g->code == 2;
        x.T(named ? odUtf8ToWide(g->text) : std::wstring());
        if (named) ++g;
        const int code = DataTableCellCode(column);
        for (std::int64_t i = 0; i < rows; ++i, ++g) {
            if (g == v.end() || g->code != code) return 0;
            switch (column) {
                case DataTableColumn::Integer: w.BL(static_cast<std::int32_t>(g->integer)); break;
                case DataTableColumn::Real: w.BD(g->real); break;
                case DataTableColumn::Text: x.T(odUtf8ToWide(g->text)); break;
                case DataTableColumn::Object: x.H(3, ParseHandle(g->text)); break;
            }
        }
    }
    return type;
}

}  // namespace dwgio
