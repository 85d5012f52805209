#pragma once
// What the DATATABLE decoder and encoder share: the versions whose layout real drawings confirm
// and the value kinds of its columns.

#include <cstdint>

#include "platform/drawingsdk/io/dwg/container/dwg_version.h"

namespace dwgio {

// The versions whose data tables the corpus pairs confirm cell by cell, each ending exactly where
// the object's data does; other versions keep them as data.
inline bool DataTableLayoutConfirmed(DwgVersion version) {
    switch (version) {
        case DwgVersion::R14:
        case DwgVersion::R2000:
        case DwgVersion::R2004:
        case DwgVersion::R2010: return true;
        default: return false;
    }
}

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
