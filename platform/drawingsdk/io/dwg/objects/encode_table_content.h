#pragma once
// What the table writer of every version shares with the writer of the AC1024 and later form:
// a cell's groups split from its value, and the value in the bit order of AC1021 and later.

#include <string>
#include <vector>

#include "platform/drawingsdk/io/dwg/objects/object_groups.h"

namespace dwgio {

class Encoding;

struct CellGroups {
    GroupView own;    // the cell's own groups
    GroupView value;  // its value, between CELL_VALUE and ACVALUE_END (AC1021 form)
};
CellGroups SplitCell(const GroupView& cell);

// The text a cell shows: its own text (older forms) or its value's.
std::wstring CellText(const CellGroups& cell);

// A cell value of the AC1021 form; cells read from older files get one made from their text.
void CellValue(Encoding& x, const GroupView& value, const std::wstring& text);

// A value from its groups after their marker, in the form of the version written: that of
// CellValue from AC1021 on, its type and datum before.
void ValueBits(Encoding& x, const GroupView& value);

// The table after its insert data, in the form of AC1024 and later: its content (columns, rows of
// cells, merged ranges, style) and its own fields. `head` holds the groups before the first cell;
// the cells fill the grid of the given column widths and row heights, row by row.
void EncodeTableContent(Encoding& x, const GroupView& head, const std::vector<GroupView>& cells,
                        const std::vector<const CapturedGroup*>& widths,
                        const std::vector<const CapturedGroup*>& heights);

}  // namespace dwgio
