#pragma once
// What the DATATABLE decoder and encoder share: the versions whose layout real drawings confirm
// and the value kinds of its columns.

#include <cstdint>

#include "platform/drawingsdk/io/dwg/container/dwg_version.h"

namespace dwgio {

// The corpus pairs confirm the layout cell by cell in R14, AC1015, AC1018 and AC1024, each table
// ending exactly where the object's data does: the same with texts inline and with texts in the
// string stream, so AC1021, AC1027 and AC1032, which keep texts apart as AC1024 does, hold it
// too. R13 tables are kept as data.
inline bool DataTableLayoutConfirmed(DwgVersion version) { return version >= DwgVersion::R14; }

// What a column holds, with the group code each of its cells takes.
enum class DataTableColumn : std::int32_t { Integer = 1, Real = 2, Text = 3, Object = 6 };

inline int DataTableCellCode(DataTableColumn kind) {
    switch (kind) {
        case DataTableColumn::Integer: return 93;
        case DataTableColumn::Real: return 40;
        case DataTableColumn::Text: return 3;
        case DataTableColumn::Object: return 360;
    }
    return 0;
}

inline bool IsDataTableColumn(std::int32_t kind) { return kind == 1 || kind == 2 || kind == 3 || kind == 6; }

}  // namespace dwgio
