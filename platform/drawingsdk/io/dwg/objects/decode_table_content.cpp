// Tables of AC1024 and later files. After its insert data a table holds its content (columns,
// rows of cells with their contents and formats, field references, merged ranges, its style)
// and then its own fields (direction, breaks). The reader is strict: every count must fit what
// is left, every flag must take a value whose layout is known, and the data, text and handle
// streams must all end exactly where the table does. Anything else throws, and the table stays
// kept as data.
#include "platform/drawingsdk/io/dwg/objects/decode_table_content.h"

#include <string>
#include <vector>

#include "platform/drawingsdk/io/dwg/objects/decode_state.h"
#include "platform/drawingsdk/io/common/dwg_read_error.h"
#include "platform/drawingsdk/io/dwg/objects/table_format.h"
#include "platform/drawingsdk/io/dwg/objects/table_groups.h"

namespace dwgio {
namespace {

constexpr std::int32_t kMaxCount = 100000;
enum : std::int32_t { kContentNone = 0, kContentValue = 1, kContentField = 2, kContentBlock = 4 };

// A count of items each of which takes at least `bitsEach` more bits of `stream`.
std::int32_t Count(Decoding& x, const DwgBitReader& stream, std::size_t bitsEach, const char* what) {
    const std::int32_t n = x.d().BL();
    if (n < 0 || n > kMaxCount || static_cast<std::size_t>(n) * bitsEach > stream.remaining()) {
        Fail(std::string("a table's ") + what + " count is damaged");
    }
    return n;
}

// A flag of which only these values have a known layout.
std::int32_t Flag(Decoding& x, const char* what) {
    const std::int32_t v = x.d().BL();
    if (v != 0 && v != 1) Fail(std::string("a table's ") + what + " flag has a value of unknown layout");
    return v;
}

// Reads a cell value and hands back its groups instead of writing them.
std::string TakeValue(Decoding& x) {
    std::string& groups = x.w.buffer();
    const std::size_t before = groups.size();
    CellValue(x);
    std::string value = groups.substr(before);
    groups.resize(before);
    return value;
}

// Named values attached to columns, rows and cells: read and left out, as older tables have none.
void CustomData(Decoding& x) {
    const std::int32_t items = Count(x, x.d(), 6, "custom data");
    for (std::int32_t i = 0; i < items; ++i) {
        x.T();
        TakeValue(x);
    }
}

struct TableCell {
    int type = kCellText;
    std::uint64_t handle = 0;  // the field of a text cell, the block of a block cell
    double blockScale = 1, rotation = 0;
    bool ownValueType = false;  // its content format sets the value's type or format
    bool autofit = false;       // its block scales to fit the cell
    std::int32_t alignment = 0;  // its own alignment; 0 where its style's holds
    std::string attributes;      // the attribute values of a block cell, in their groups
    std::string value;           // CELL_VALUE groups; empty for cells without a value
};

// One content of a cell; the first one is what the cell shows in the older form.
void CellContent(Decoding& x, TableCell& cell, bool first) {
    DwgBitReader& r = x.d();
    const std::int32_t type = r.BL();
    std::string value;
    std::uint64_t handle = 0;
    switch (type) {
        case kContentNone: break;
        case kContentValue: value = TakeValue(x); break;
        case kContentField:
        case kContentBlock: handle = x.H(); break;
        default: Fail("a table cell's content has an unknown type");
    }
    const std::int32_t attributes = Count(x, x.s.handles, 8, "cell attribute");
    std::string attributeGroups;
    if (attributes > 0) {
        DxfGroupWriter a(attributeGroups);
        a.integer(179, attributes);
        for (std::int32_t i = 0; i < attributes; ++i) {
            a.handle(331, x.H());
            const std::wstring text = x.T();
            a.integer(179, r.BL());
            a.text(300, text);
        }
    }
    TableContentFormat format;
    const bool formatted = r.BS() != 0;
    if (formatted) ReadTableContentFormat(x, format);
    if (!first) return;
    cell.type = type == kContentBlock ? kCellBlock : kCellText;
    cell.handle = handle;
    cell.value = std::move(value);
    if (cell.type == kCellBlock) cell.attributes = std::move(attributeGroups);
    if (formatted) {
        cell.rotation = format.rotation;
        cell.blockScale = format.blockScale;
        cell.ownValueType = (format.overrides & kContentValueOverrides) != 0;
        cell.autofit = cell.type == kCellBlock && (format.flags & kContentAutoScale) != 0;
    }
}

TableCell Cell(Decoding& x) {
    DwgBitReader& r = x.d();
    TableCell cell;
    r.BL();  // state
    x.T();   // tooltip
    r.BL();
    CustomData(x);
    if (Flag(x, "linked data")) {
        x.H();
        r.BL();
        r.BL();
        r.BL();
    }
    const std::int32_t contents = Count(x, r, 6, "cell content");
    for (std::int32_t i = 0; i < contents; ++i) CellContent(x, cell, i == 0);
    const TableCellFormat format = ReadTableCellFormat(x);
    if (format.content.overrides & kContentAlignmentOverride) cell.alignment = format.content.alignment;
    r.BL();  // the cell style it starts from
    if (r.BL() != 0) {
        r.BL();
        r.BD();
        r.BD();
        const std::int32_t geometries = Flag(x, "cell geometry");
        x.H();
        if (geometries) {
            r.BD3();
            r.BD3();
            for (int i = 0; i < 4; ++i) r.BD();
            r.BL();
        }
    }
    return cell;
}

struct MergedRange {
    std::int32_t top, left, bottom, right;
};

void WriteCell(Decoding& x, const TableCell& cell, const MergedRange* range, bool topLeft) {
    DxfGroupWriter& w = x.w;
    w.integer(171, cell.type);
    w.integer(172, 0);
    w.integer(173, range && !topLeft ? 1 : 0);
    w.integer(174, cell.autofit ? 1 : 0);
    w.integer(175, topLeft ? range->right - range->left + 1 : 1);
    w.integer(176, topLeft ? range->bottom - range->top + 1 : 1);
    w.integer(91, (cell.ownValueType ? kCellOwnValueType : 0) | (cell.alignment != 0 ? kCellAlignment : 0));
    w.integer(178, 0);
    w.real(145, Decoding::Degrees(cell.rotation));
    if (cell.type == kCellBlock) {
        w.handle(340, cell.handle);
        w.real(144, cell.blockScale);
        w.buffer() += cell.attributes;
    } else if (cell.handle != 0) {
        w.handle(344, cell.handle);
    }
    if (cell.alignment != 0) w.integer(170, cell.alignment);
    w.integer(92, 0);
    if (!cell.value.empty()) {
        w.buffer() += cell.value;
        return;
    }
    w.ascii(301, "CELL_VALUE");
    w.integer(93, kValueEmpty);
    w.integer(90, kValueUnknown);
    w.integer(94, 0);
    w.text(300, L"");
    w.text(302, L"");
    w.ascii(304, "ACVALUE_END");
}

}  // namespace

bool DecodeTableContentEntity(Decoding& x) {
    DwgBitReader& r = x.d();
    const InsertPlacement placement = ReadInsertPlacement(x);
    if (r.B()) Fail("a table carries attributes");
    const std::uint64_t block = x.H();
    const int dataVersion = r.RC();
    const std::uint64_t leadingStyle = x.H();
    r.BL();
    if (x.atLeast(DwgVersion::R2013))
        r.BL();
    else
        r.B();

    x.T();  // name and description of the linked data
    x.T();
    const std::int32_t columns = Count(x, r, 12, "column");
    std::vector<double> widths;
    for (std::int32_t i = 0; i < columns; ++i) {
        x.T();
        r.BL();
        CustomData(x);
        ReadTableCellFormat(x);
        r.BL();
        widths.push_back(r.BD());
    }
    const std::int32_t rows = Count(x, r, 14, "row");
    std::vector<double> heights;
    std::vector<TableCell> cells;
    for (std::int32_t i = 0; i < rows; ++i) {
        if (Count(x, r, 18, "cell") != columns) Fail("a table row's cell count differs from its column count");
        for (std::int32_t c = 0; c < columns; ++c) cells.push_back(Cell(x));
        r.BL();
        CustomData(x);
        ReadTableCellFormat(x);
        r.BL();
        heights.push_back(r.BD());
    }
    const std::int32_t fields = Count(x, x.s.handles, 8, "field");
    for (std::int32_t i = 0; i < fields; ++i) x.H();
    ReadTableCellFormat(x);  // the table's own overrides of its style
    const std::int32_t mergedCount = Count(x, r, 8, "merged range");
    std::vector<MergedRange> merged;
    std::vector<int> coveredBy(cells.size(), -1);
    for (std::int32_t i = 0; i < mergedCount; ++i) {
        MergedRange m;
        m.top = r.BL();
        m.left = r.BL();
        m.bottom = r.BL();
        m.right = r.BL();
        if (m.top < 0 || m.left < 0 || m.top > m.bottom || m.left > m.right || m.bottom >= rows || m.right >= columns) {
            Fail("a table's merged range lies outside the table");
        }
        for (std::int32_t row = m.top; row <= m.bottom; ++row) {
            for (std::int32_t c = m.left; c <= m.right; ++c) {
                int& owner = coveredBy[static_cast<std::size_t>(row) * columns + c];
                if (owner >= 0) Fail("a table's merged ranges overlap");
                owner = static_cast<int>(merged.size());
            }
        }
        merged.push_back(m);
    }
    const std::uint64_t style = x.H();

    const int valueFlags = r.BS();
    const DwgPoint3 direction = r.BD3();
    if (Flag(x, "break")) {
        r.BL();
        r.BL();
        r.BD();
        r.BL();
        r.BL();
        const std::int32_t heightsCount = Count(x, r, 10, "break height");
        for (std::int32_t i = 0; i < heightsCount; ++i) {
            r.BD3();
            r.BD();
            r.BL();
        }
    }
    const std::int32_t ranges = Count(x, r, 10, "break row range");
    for (std::int32_t i = 0; i < ranges; ++i) {
        r.BD3();
        r.BL();
        r.BL();
    }
    if (r.remaining() != 0 || x.s.strings.remaining() != 0 || x.s.handles.remaining() >= 8) {
        Fail("a table's data does not end where the table ends");
    }

    DxfGroupWriter& w = x.w;
    x.WriteEntityStart("ACAD_TABLE");
    w.ascii(100, "AcDbBlockReference");
    WriteInsertPlacement(x, block, placement);
    x.Extrusion(placement.normal);
    w.ascii(100, "AcDbTable");
    w.integer(280, dataVersion);
    w.handle(342, style != 0 ? style : leadingStyle);
    w.handle(343, block);
    w.point(11, direction.x, direction.y, direction.z);
    w.integer(90, valueFlags | kTableFlowsDown);
    w.integer(91, rows);
    w.integer(92, columns);
    for (int code = 93; code <= 96; ++code) w.integer(code, 0);
    for (double v : heights) w.real(141, v);
    for (double v : widths) w.real(142, v);
    for (std::size_t i = 0; i < cells.size(); ++i) {
        const MergedRange* range = coveredBy[i] >= 0 ? &merged[static_cast<std::size_t>(coveredBy[i])] : nullptr;
        const bool topLeft = range && static_cast<std::size_t>(range->top) * columns + range->left == i;
        WriteCell(x, cells[i], range, topLeft);
    }
    return true;
}

}  // namespace dwgio
