// Table contents: those of AC1024 and later tables, which after their insert data hold their
// content (columns, rows of cells with their contents and formats, field references, merged
// ranges, its style) and then their own fields (direction, breaks), and TABLECONTENT objects,
// which hold the same content alone; and the cell geometry of TABLEGEOMETRY objects. One reader
// writes the content as TABLECONTENT's groups; a table's older form is made from what it gathers.
// The reader is strict: every count must fit what is left, every flag must take a value whose
// layout is known, and the data, text and handle streams must all end exactly where the object
// does. Anything else throws, and the object stays kept as data.
#include "platform/drawingsdk/io/dwg/objects/decode_table_content.h"

#include <string>
#include <vector>

#include "platform/drawingsdk/io/dwg/objects/decode_state.h"
#include "platform/drawingsdk/io/dwg/objects/kind_codecs.h"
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

void CheckEnd(Decoding& x, const char* what) {
    if (x.d().remaining() != 0 || x.s.text().remaining() != 0 || x.s.handles.remaining() >= 8)
        Fail(std::string(what) + "'s data does not end where the object ends");
}

// Named values attached to columns, rows and cells.
void CustomData(Decoding& x) {
    DxfGroupWriter& w = x.w;
    w.ascii(301, "CUSTOMDATA");
    w.ascii(1, "DATAMAP_BEGIN");
    const std::int32_t items = Count(x, x.d(), 6, "custom data");
    w.integer(90, items);
    for (std::int32_t i = 0; i < items; ++i) {
        w.text(300, x.T());
        w.ascii(301, "DATAMAP_VALUE");
        ValueGroups(x);
    }
    w.ascii(309, "DATAMAP_END");
}

// A cell, column, row or table format between the bracket words its owner gives.
TableCellFormat Format(Decoding& x, const char* begin, const char* name, const char* end) {
    DxfGroupWriter& w = x.w;
    if (begin) w.ascii(1, begin);
    w.ascii(300, name);
    TableCellFormat format = ReadTableCellFormat(x);
    WriteCellFormatGroups(x, format);
    if (end) w.ascii(309, end);
    return format;
}

struct TableCell {
    int type = kCellText;
    std::uint64_t handle = 0;  // the field of a text cell, the block of a block cell
    double blockScale = 1, rotation = 0;
    bool ownValueType = false;   // its content format sets the value's type or format
    bool autofit = false;        // its block scales to fit the cell
    std::int32_t alignment = 0;  // its own alignment; 0 where its style's holds
    std::string attributes;      // the attribute values of a block cell, in their groups
    std::string value;           // CELL_VALUE groups; empty for cells without a value
};

struct MergedRange {
    std::int32_t top, left, bottom, right;
};

// What the older table form needs of a table content, gathered while its groups are written.
struct TableContent {
    std::int32_t columns = 0, rows = 0;
    std::vector<double> widths, heights;
    std::vector<TableCell> cells;
    std::vector<MergedRange> merged;
    std::vector<int> coveredBy;  // per cell, the merged range covering it or -1
    std::uint64_t style = 0;
    // It holds parts (links, fields, block contents, attribute values) whose
    // groups no DXF file seen confirms; their groups are left out.
    bool unconfirmedGroups = false;
};

// One content of a cell; the first one is what the cell shows in the older form. False for the
// empty text AC1032 files keep in cells holding nothing, which DXF files leave out.
bool CellContent(Decoding& x, TableCell& cell, bool first, TableContent& content) {
    DwgBitReader& r = x.d();
    DxfGroupWriter& w = x.w;
    w.ascii(302, "CONTENT");
    w.ascii(1, "CELLCONTENT_BEGIN");
    const std::int32_t type = r.BL();
    w.integer(90, type);
    std::string value;
    std::uint64_t handle = 0;
    bool shown = true;
    switch (type) {
        case kContentNone: break;
        case kContentValue: {
            w.ascii(300, "VALUE");
            const std::size_t start = w.buffer().size();
            const ValueRead read = ValueGroups(x);
            shown = !read.emptyCellText;
            // The older form shows an empty general value as a cell without a value.
            if (read.type == kValueGeneral && (read.flags & 1)) break;
            DxfGroupWriter(value).ascii(301, "CELL_VALUE");
            value += w.buffer().substr(start);
            break;
        }
        case kContentField:
        case kContentBlock:
            handle = x.H();
            content.unconfirmedGroups = true;
            break;
        default: Fail("a table cell's content has an unknown type");
    }
    const std::int32_t attributes = Count(x, x.s.handles, 8, "cell attribute");
    w.integer(91, attributes);
    std::string attributeGroups;
    if (attributes > 0) {
        content.unconfirmedGroups = true;
        DxfGroupWriter a(attributeGroups);
        a.integer(179, attributes);
        for (std::int32_t i = 0; i < attributes; ++i) {
            const std::uint64_t definition = x.H();
            const std::wstring text = x.T();
            const std::int32_t index = r.BL();
            a.handle(331, definition);
            a.integer(179, index);
            a.text(300, text);
        }
    }
    w.ascii(309, "CELLCONTENT_END");
    w.ascii(1, "FORMATTEDCELLCONTENT_BEGIN");
    TableContentFormat format;
    const std::int16_t formatted = r.BS();
    w.integer(170, formatted);
    if (formatted) {
        ReadTableContentFormat(x, format);
        WriteContentFormatGroups(x, format);
    }
    w.ascii(309, "FORMATTEDCELLCONTENT_END");
    if (!first || !shown) return shown;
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
    return true;
}

TableCell Cell(Decoding& x, TableContent& content) {
    DwgBitReader& r = x.d();
    DxfGroupWriter& w = x.w;
    TableCell cell;
    w.ascii(300, "CELL");
    w.ascii(1, "LINKEDTABLEDATACELL_BEGIN");
    w.integer(90, r.BL());  // state
    w.text(300, x.T());     // tooltip
    w.integer(91, r.BL());
    CustomData(x);
    const std::int32_t linked = Flag(x, "linked data");
    w.integer(92, linked);
    if (linked) {
        content.unconfirmedGroups = true;
        x.H();
        r.BL();
        r.BL();
        r.BL();
    }
    const std::int32_t contents = Count(x, r, 6, "cell content");
    std::string& groups = w.buffer();
    const std::size_t countAt = groups.size();
    std::int32_t shown = 0;
    for (std::int32_t i = 0; i < contents; ++i) {
        const std::size_t start = groups.size();
        if (CellContent(x, cell, shown == 0, content))
            ++shown;
        else
            groups.resize(start);
    }
    // The count of contents goes before them.
    const std::string written = groups.substr(countAt);
    groups.resize(countAt);
    w.integer(95, shown);
    groups += written;
    w.ascii(309, "LINKEDTABLEDATACELL_END");
    const TableCellFormat format =
        Format(x, "FORMATTEDTABLEDATACELL_BEGIN", "CELLTABLEFORMAT", "FORMATTEDTABLEDATACELL_END");
    if (format.content.overrides & kContentAlignmentOverride) cell.alignment = format.content.alignment;
    w.ascii(1, "TABLECELL_BEGIN");
    w.integer(90, r.BL());  // the cell style it starts from
    // What a cell caches of its layout DXF files leave out; the program lays the cells out again.
    w.integer(91, 0);
    if (r.BL() != 0) {
        const std::size_t before = groups.size();
        CellGeometryGroups(x);
        groups.resize(before);
    }
    w.ascii(309, "TABLECELL_END");
    return cell;
}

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

// The table content itself: its linked data (columns, rows of cells), fields, format, merged
// ranges and style, written as the groups of a TABLECONTENT object from AcDbLinkedData on.
TableContent ReadTableContent(Decoding& x) {
    DwgBitReader& r = x.d();
    DxfGroupWriter& w = x.w;
    TableContent t;
    w.ascii(100, "AcDbLinkedData");
    w.text(1, x.T());
    w.text(300, x.T());
    w.ascii(100, "AcDbLinkedTableData");
    t.columns = Count(x, r, 12, "column");
    w.integer(90, t.columns);
    for (std::int32_t i = 0; i < t.columns; ++i) {
        w.ascii(300, "COLUMN");
        w.ascii(1, "LINKEDTABLEDATACOLUMN_BEGIN");
        w.text(300, x.T());
        w.integer(91, r.BL());
        CustomData(x);
        w.ascii(309, "LINKEDTABLEDATACOLUMN_END");
        Format(x, "FORMATTEDTABLEDATACOLUMN_BEGIN", "COLUMNTABLEFORMAT", "FORMATTEDTABLEDATACOLUMN_END");
        w.ascii(1, "TABLECOLUMN_BEGIN");
        w.integer(90, r.BL());
        t.widths.push_back(r.BD());
        w.real(40, t.widths.back());
        w.ascii(309, "TABLECOLUMN_END");
    }
    t.rows = Count(x, r, 14, "row");
    w.integer(91, t.rows);
    for (std::int32_t i = 0; i < t.rows; ++i) {
        w.ascii(301, "ROW");
        w.ascii(1, "LINKEDTABLEDATAROW_BEGIN");
        if (Count(x, r, 18, "cell") != t.columns) Fail("a table row's cell count differs from its column count");
        w.integer(90, t.columns);
        for (std::int32_t c = 0; c < t.columns; ++c) t.cells.push_back(Cell(x, t));
        w.integer(91, r.BL());
        CustomData(x);
        w.ascii(309, "LINKEDTABLEDATAROW_END");
        Format(x, "FORMATTEDTABLEDATAROW_BEGIN", "ROWTABLEFORMAT", "FORMATTEDTABLEDATAROW_END");
        w.ascii(1, "TABLEROW_BEGIN");
        w.integer(90, r.BL());
        t.heights.push_back(r.BD());
        w.real(40, t.heights.back());
        w.ascii(309, "TABLEROW_END");
    }
    const std::int32_t fields = Count(x, x.s.handles, 8, "field");
    w.integer(92, fields);
    if (fields > 0) t.unconfirmedGroups = true;
    for (std::int32_t i = 0; i < fields; ++i) x.H();
    w.ascii(100, "AcDbFormattedTableData");
    Format(x, nullptr, "TABLEFORMAT", nullptr);  // the table's own overrides of its style
    const std::int32_t mergedCount = Count(x, r, 8, "merged range");
    w.integer(90, mergedCount);
    std::vector<int> coveredBy(t.cells.size(), -1);
    for (std::int32_t i = 0; i < mergedCount; ++i) {
        MergedRange m;
        m.top = r.BL();
        m.left = r.BL();
        m.bottom = r.BL();
        m.right = r.BL();
        if (m.top < 0 || m.left < 0 || m.top > m.bottom || m.left > m.right || m.bottom >= t.rows ||
            m.right >= t.columns) {
            Fail("a table's merged range lies outside the table");
        }
        for (std::int32_t row = m.top; row <= m.bottom; ++row) {
            for (std::int32_t c = m.left; c <= m.right; ++c) {
                int& owner = coveredBy[static_cast<std::size_t>(row) * t.columns + c];
                if (owner >= 0) Fail("a table's merged ranges overlap");
                owner = static_cast<int>(t.merged.size());
            }
        }
        w.integer(91, m.top);
        w.integer(92, m.left);
        w.integer(93, m.bottom);
        w.integer(94, m.right);
        t.merged.push_back(m);
    }
    t.coveredBy = std::move(coveredBy);
    w.ascii(100, "AcDbTableContent");
    t.style = x.H();
    w.handle(340, t.style);
    return t;
}

}  // namespace

void CellGeometryGroups(Decoding& x) {
    DwgBitReader& r = x.d();
    DxfGroupWriter& w = x.w;
    w.integer(93, r.BL());
    w.real(40, r.BD());
    w.real(41, r.BD());
    const std::int32_t geometries = Flag(x, "cell geometry");
    w.handle(330, x.H());
    w.integer(94, geometries);
    if (!geometries) return;
    const DwgPoint3 topLeft = r.BD3(), center = r.BD3();
    w.point(10, topLeft.x, topLeft.y, topLeft.z);
    w.point(11, center.x, center.y, center.z);
    for (int code = 43; code <= 46; ++code) w.real(code, r.BD());
    w.integer(95, r.BL());
}

bool DecodeTableContent(Decoding& x) {
    if (!TableContentLayoutConfirmed(x.version())) return false;
    std::string& groups = x.w.buffer();
    const std::size_t before = groups.size();
    const DwgBitReader references = x.s.handles;
    x.WriteObjectStart("TABLECONTENT", x.out.owner());
    const TableContent t = ReadTableContent(x);
    if (t.unconfirmedGroups) {
        groups.resize(before);
        x.s.handles = references;
        return false;
    }
    CheckEnd(x, "a table content");
    return true;
}

bool DecodeTableGeometry(Decoding& x) {
    if (!TableContentLayoutConfirmed(x.version())) return false;
    DwgBitReader& r = x.d();
    DxfGroupWriter& w = x.w;
    const std::int32_t rows = r.BL(), columns = r.BL();
    const std::int32_t cells = Count(x, r, 8, "geometry cell");
    if (rows < 0 || columns < 0 || static_cast<std::int64_t>(rows) * columns != cells)
        Fail("a table geometry's cell count differs from its rows and columns");
    x.WriteObjectStart("TABLEGEOMETRY", x.out.owner());
    w.ascii(100, "AcDbTableGeometry");
    w.integer(90, rows);
    w.integer(91, columns);
    w.integer(92, cells);
    for (std::int32_t i = 0; i < cells; ++i) CellGeometryGroups(x);
    CheckEnd(x, "a table geometry");
    return true;
}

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

    // The content's groups are those of a TABLECONTENT object; the entity's older form is made
    // from what the reader gathers.
    std::string& groups = x.w.buffer();
    const std::size_t before = groups.size();
    const TableContent t = ReadTableContent(x);
    groups.resize(before);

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
    CheckEnd(x, "a table");

    DxfGroupWriter& w = x.w;
    x.WriteEntityStart("ACAD_TABLE");
    w.ascii(100, "AcDbBlockReference");
    WriteInsertPlacement(x, block, placement);
    x.Extrusion(placement.normal);
    w.ascii(100, "AcDbTable");
    w.integer(280, dataVersion);
    w.handle(342, t.style != 0 ? t.style : leadingStyle);
    w.handle(343, block);
    w.point(11, direction.x, direction.y, direction.z);
    w.integer(90, valueFlags | kTableFlowsDown);
    w.integer(91, t.rows);
    w.integer(92, t.columns);
    for (int code = 93; code <= 96; ++code) w.integer(code, 0);
    for (double v : t.heights) w.real(141, v);
    for (double v : t.widths) w.real(142, v);
    for (std::size_t i = 0; i < t.cells.size(); ++i) {
        const MergedRange* range = t.coveredBy[i] >= 0 ? &t.merged[static_cast<std::size_t>(t.coveredBy[i])] : nullptr;
        const bool topLeft = range && static_cast<std::size_t>(range->top) * t.columns + range->left == i;
        WriteCell(x, t.cells[i], range, topLeft);
    }
    return true;
}

}  // namespace dwgio
