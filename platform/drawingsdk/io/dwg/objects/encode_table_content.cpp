// Tables in the form of AC1024 and later, from the groups of the older form that DXF files and
// the table decoders hold: the same fields the table content reader takes, in its order. What
// the older form has no groups for (custom data, links, tooltips, cached cell geometry) is
// written empty; the program that reads the file lays the cells out again.
#include "platform/drawingsdk/io/dwg/objects/encode_table_content.h"

#include <cmath>

#include "platform/drawingsdk/io/dwg/objects/encode_state.h"
#include "platform/drawingsdk/io/dwg/objects/table_format.h"
#include "platform/drawingsdk/io/dwg/objects/table_groups.h"

namespace dwgio {
namespace {

constexpr double kDegrees = M_PI / 180.0;
enum : std::int32_t { kContentValue = 1, kContentField = 2, kContentBlock = 4 };
// The kinds of cell format of a column, a row, a cell and the table; the cell styles rows start from.
enum : std::int32_t { kCellFormat = 1, kRowFormat = 2, kColumnFormat = 3, kTableFormat = 4 };
enum : std::int32_t { kTitleStyle = 1, kHeaderStyle = 2, kDataStyle = 3 };

void NoFormat(Encoding& x, std::int32_t kind) {
    TableCellFormat f;
    f.type = kind;
    f.dataFlags = 0;
    WriteTableCellFormat(x, f);
}

// Column, row and cell data start alike: no name or tooltip, no custom data.
void EmptyEntry(Encoding& x) {
    x.T(L"");
    x.d().BL(0);
    x.d().BL(0);
}

bool HasValue(const CellGroups& cell) {
    if (cell.value.empty()) return !CellText(cell).empty();
    return !(cell.value.Int(93) & 1) || cell.value.Int(90) != kValueUnknown;
}

void Content(Encoding& x, const CellGroups& cell) {
    DwgBitWriter& w = x.d();
    const GroupView& c = cell.own;
    const bool block = c.Int(171) == kCellBlock;
    TableContentFormat format;
    if (block) {
        w.BL(kContentBlock);
        x.H(5, c.Handle(340));
        format.blockScale = c.Real(144, 1);
        if (c.Int(174) != 0) {
            format.flags |= kContentAutoScale;
            format.overrides |= kContentAutoScale;
        }
    } else if (c.Has(344)) {
        w.BL(kContentField);
        x.H(5, c.Handle(344));
    } else {
        w.BL(kContentValue);
        CellValue(x, cell.value, CellText(cell));
        format.valueType = static_cast<std::int32_t>(cell.value.Int(90, kValueString));
    }
    // Attribute values of block cells: the definition, its text and its index.
    std::vector<const CapturedGroup*> attributes = block ? c.All(331) : std::vector<const CapturedGroup*>{};
    w.BL(static_cast<std::int32_t>(attributes.size()));
    for (const CapturedGroup* a : attributes) {
        const CapturedGroup* end = a + 1;
        while (end != c.end() && end->code != 331) ++end;
        const GroupView rest(a, end);
        x.H(4, rest.Handle(331));
        x.T(rest.Text(300));
        w.BL(static_cast<std::int32_t>(rest.Int(179)));
    }
    if ((c.Int(91) & kCellOwnValueType) != 0) format.overrides |= kContentValueOverrides;
    format.rotation = c.Real(145) * kDegrees;
    w.BS(1);
    WriteTableContentFormat(x, format);
}

void Cell(Encoding& x, const GroupView& groups) {
    DwgBitWriter& w = x.d();
    const CellGroups cell = SplitCell(groups);
    w.BL(0);  // state
    EmptyEntry(x);
    w.BL(0);  // no linked data
    const bool content = cell.own.Int(171) == kCellBlock || cell.own.Has(344) || HasValue(cell);
    w.BL(content ? 1 : 0);
    if (content) Content(x, cell);
    if (cell.own.Has(170)) {
        // A cell's own alignment is an override of its format's content.
        TableCellFormat f;
        f.type = kCellFormat;
        f.overrides = kContentAlignmentOverride;
        f.content.overrides = kContentAlignmentOverride;
        f.content.alignment = static_cast<std::int32_t>(cell.own.Int(170));
        f.marginFlags = 0;
        WriteTableCellFormat(x, f);
    } else {
        NoFormat(x, kCellFormat);
    }
    w.BL(0);  // the cell style of its row
    w.BL(0);  // no cached geometry
}

struct MergedRange {
    std::int32_t top, left, bottom, right;
};

}  // namespace

void EncodeTableContent(Encoding& x, const GroupView& head, const std::vector<GroupView>& cells,
                        const std::vector<const CapturedGroup*>& widths,
                        const std::vector<const CapturedGroup*>& heights) {
    const auto rows = static_cast<std::int32_t>(heights.size()), columns = static_cast<std::int32_t>(widths.size());
    DwgBitWriter& w = x.d();
    w.RC(static_cast<std::uint8_t>(head.Int(280)));
    x.H(5, 0);
    w.BL(0);
    if (x.atLeast(DwgVersion::R2013))
        w.BL(0);
    else
        w.B(false);
    x.T(L"");  // name and description of the linked data
    x.T(L"");
    w.BL(columns);
    for (const CapturedGroup* width : widths) {
        EmptyEntry(x);
        NoFormat(x, kColumnFormat);
        w.BL(0);
        w.BD(width->real);
    }
    w.BL(rows);
    std::vector<MergedRange> merged;
    for (std::int32_t row = 0; row < rows; ++row) {
        w.BL(columns);
        for (std::int32_t column = 0; column < columns; ++column) {
            const GroupView& cell = cells[static_cast<std::size_t>(row) * columns + column];
            Cell(x, cell);
            const std::int32_t across = static_cast<std::int32_t>(cell.Int(175, 1)),
                               down = static_cast<std::int32_t>(cell.Int(176, 1));
            if (cell.Int(173) == 0 && (across > 1 || down > 1))
                merged.push_back({row, column, std::min(rows, row + down) - 1, std::min(columns, column + across) - 1});
        }
        w.BL(0);
        w.BL(0);  // custom data
        NoFormat(x, kRowFormat);
        w.BL(row == 0 ? kTitleStyle : row == 1 ? kHeaderStyle : kDataStyle);
        w.BD(heights[static_cast<std::size_t>(row)]->real);
    }
    w.BL(0);  // fields
    NoFormat(x, kTableFormat);
    w.BL(static_cast<std::int32_t>(merged.size()));
    for (const MergedRange& m : merged) {
        w.BL(m.top);
        w.BL(m.left);
        w.BL(m.bottom);
        w.BL(m.right);
    }
    x.H(5, head.Handle(342));
    w.BS(static_cast<std::int16_t>(head.Int(90) & ~kTableFlowsDown));
    w.BD3(head.Point(11, {1, 0, 0}));
    w.BL(0);  // no breaks
    w.BL(0);
}

}  // namespace dwgio
