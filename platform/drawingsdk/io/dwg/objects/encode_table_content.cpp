// Tables in the form of AC1024 and later, from the groups of the older form that DXF files and
// the table decoders hold: the same fields the table content reader takes, in its order. What
// the older form has no groups for (custom data, links, tooltips, cached cell geometry) is
// written empty; the program that reads the file lays the cells out again.
// TABLECONTENT and TABLEGEOMETRY objects are written from their own groups, in the same order.
#include "platform/drawingsdk/io/dwg/objects/encode_table_content.h"

#include <cmath>

#include "platform/drawingsdk/io/dwg/objects/decode_table_content.h"
#include "platform/drawingsdk/io/dwg/objects/encode_state.h"
#include "platform/drawingsdk/io/dwg/objects/group_cursor.h"
#include "platform/drawingsdk/io/dwg/objects/kind_codecs.h"
#include "platform/drawingsdk/io/dwg/objects/table_format.h"
#include "platform/drawingsdk/io/dwg/objects/table_groups.h"

namespace dwgio {
namespace {

// Two routes lead to the same field order here. One builds a table's content out of cells split by
// SplitCell, with Cell and Content filling in zeros and empty texts where there is nothing to say.
// The other walks a content object's own groups with a GroupCursor, which moves forward as
// ContentColumn, ContentRow and ContentCell take their groups, so the order of the calls is the
// order of the format. Fields go to the writer of the shared Encoding as soon as they are known,
// with counts ahead of their items. A step that meets groups it does not expect returns false, and
// the encoder then returns 0 with part of the object already written.
constexpr double kDegrees = M_PI / 180.0;
// Written ahead of a content to say what follows it: a value, the handle of a field or the handle
// of a block.
enum : std::int32_t { kContentValue = 1, kContentField = 2, kContentBlock = 4 };
// The kinds of cell format of a column, a row, a cell and the table; the cell styles rows start from.
enum : std::int32_t { kCellFormat = 1, kRowFormat = 2, kColumnFormat = 3, kTableFormat = 4 };
enum : std::int32_t { kTitleStyle = 1, kHeaderStyle = 2, kDataStyle = 3 };

// The kind is still written, but the data flags are cleared. Cell leaves those flags at their
// default when it has an alignment to store.
void NoFormat(Encoding& x, std::int32_t kind) {
    TableCellFormat f;
    f.type = kind;
    f.dataFlags = 0;
    WriteTableCellFormat(x, f);
}

// Column, row and cell data start alike: no name or tooltip, no custom data.
void EmptyEntry(Encoding& x) {
    // These are the fields ContentColumn takes from groups 300 and 91, then a custom data count of
    // zero, so no items may follow.
    x.T(L"");
    x.d().BL(0);
    x.d().BL(0);
}

// Without value groups the text alone decides. With them a cell is empty when bit 1 of its flags
// (93) is set and its type is also unknown: flags 3 with a double still count as a value.
bool HasValue(const CellGroups& cell) {
    if (cell.value.empty()) return !CellText(cell).empty();
    return !(cell.value.Int(93) & 1) || cell.value.Int(90) != kValueUnknown;
}

// Writes the kind and its datum, then the attribute values, then the content format. The format is
// filled in along the way because it comes last. A block cell is tested first, then a field
// handle, so a cell with a field does not store its text here.
void Content(Encoding& x, const CellGroups& cell) {
    DwgBitWriter& w = x.d();
    const GroupView& c = cell.own;
    const bool block = c.Int(171) == kCellBlock;
    TableContentFormat format;
    if (block) {
        w.BL(kContentBlock);
        x.H(5, c.Handle(340));
        format.blockScale = c.Real(144, 1);
        // Automatic scaling is set both as a flag and as an override, next to the block scale
        // taken from group 144.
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
        // The fallback matches CellValue, which makes a string value when there are no value
        // groups. The text is not empty in that case, since Cell calls this for such a cell only
        // if HasValue found some.
        format.valueType = static_cast<std::int32_t>(cell.value.Int(90, kValueString));
    }
    // Attribute values of block cells: the definition, its text and its index.
    std::vector<const CapturedGroup*> attributes = block ? c.All(331) : std::vector<const CapturedGroup*>{};
    // The count is written for every kind of content and is zero for values and fields.
    w.BL(static_cast<std::int32_t>(attributes.size()));
    for (const CapturedGroup* a : attributes) {
        // One definition runs from its 331 to the next 331 or the end of the cell's own groups, so
        // a lookup of 300 or 179 cannot pick up the text or index of the following definition.
        const CapturedGroup* end = a + 1;
        while (end != c.end() && end->code != 331) ++end;
        const GroupView rest(a, end);
        x.H(4, rest.Handle(331));
        x.T(rest.Text(300));
        // Here the index follows the text and is a BL; the older form writes it before the text as
        // a BS.
        w.BL(static_cast<std::int32_t>(rest.Int(179)));
    }
    if ((c.Int(91) & kCellOwnValueType) != 0) format.overrides |= kContentValueOverrides;
    // Group 145 holds degrees and the format takes radians: 90 becomes about 1.5708.
    format.rotation = c.Real(145) * kDegrees;
    // Announces the content format that follows; ContentCell writes group 170 in this place and
    // leaves the format out when it is zero.
    w.BS(1);
    WriteTableContentFormat(x, format);
}

// Follows the field order of ContentCell: state, empty entry, links, contents, cell format, style,
// geometry. A change to one of the two has to be made in the other as well.
void Cell(Encoding& x, const GroupView& groups) {
    DwgBitWriter& w = x.d();
    const CellGroups cell = SplitCell(groups);
    w.BL(0);  // state
    EmptyEntry(x);
    w.BL(0);  // no linked data
    // Block and field cells have a content even when they hold no text or value. The count is
    // therefore 0 or 1, and Content must run exactly when it is 1.
    const bool content = cell.own.Int(171) == kCellBlock || cell.own.Has(344) || HasValue(cell);
    w.BL(content ? 1 : 0);
    if (content) Content(x, cell);
    if (cell.own.Has(170)) {
        // A cell's own alignment is an override of its format's content.
        TableCellFormat f;
        f.type = kCellFormat;
        // The override is marked on the cell format and again on its content format, which holds
        // the alignment itself.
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

// Zero-based grid positions, with bottom and right inside the range.
struct MergedRange {
    std::int32_t top, left, bottom, right;
};

}  // namespace

// The caller has already written the insert data and checked that there are rows times columns
// cells; the indexing below relies on that check.
void EncodeTableContent(Encoding& x, const GroupView& head, const std::vector<GroupView>& cells,
                        const std::vector<const CapturedGroup*>& widths,
                        const std::vector<const CapturedGroup*>& heights) {
    const auto rows = static_cast<std::int32_t>(heights.size()), columns = static_cast<std::int32_t>(widths.size());
    DwgBitWriter& w = x.d();
    w.RC(static_cast<std::uint8_t>(head.Int(280)));
    x.H(5, 0);
    w.BL(0);
    // The field changes width with the version, a BL from R2013 on and a single bit before, so the
    // wrong choice would shift every later field.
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
    // Ranges are collected while the cells are written, because their list comes after the last
    // row and the table format.
    std::vector<MergedRange> merged;
    for (std::int32_t row = 0; row < rows; ++row) {
        w.BL(columns);
        for (std::int32_t column = 0; column < columns; ++column) {
            // Cells lie row by row: with 3 columns, row 2 and column 1 give cell 7.
            const GroupView& cell = cells[static_cast<std::size_t>(row) * columns + column];
            Cell(x, cell);
            const std::int32_t across = static_cast<std::int32_t>(cell.Int(175, 1)),
                               down = static_cast<std::int32_t>(cell.Int(176, 1));
            // Cells with a nonzero 173 start no range. Spans are cut off at the grid's edge: in a
            // grid of 3 rows and 4 columns, a cell at row 1, column 0 that spans 2 across and 3
            // down ends at bottom min(3, 4) - 1 = 2 and right min(4, 2) - 1 = 1.
            if (cell.Int(173) == 0 && (across > 1 || down > 1))
                merged.push_back({row, column, std::min(rows, row + down) - 1, std::min(columns, column + across) - 1});
        }
        // A row's entry has no text, unlike that of a column or cell, so EmptyEntry does not fit
        // here.
        w.BL(0);
        w.BL(0);  // custom data
        NoFormat(x, kRowFormat);
        // The style depends on the row's position alone: row 0 is the title, row 1 the header and
        // the rest are data.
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
    // The flow bit is masked out of the table's flags, and the other bits pass through unchanged.
    w.BS(static_cast<std::int16_t>(head.Int(90) & ~kTableFlowsDown));
    w.BD3(head.Point(11, {1, 0, 0}));
    w.BL(0);  // no breaks
    w.BL(0);
}

namespace {

// The groups of a value after its marker: up to ACVALUE_END in the form of AC1021 and later,
// its type and datum in the older one.
GroupView TakeValue(GroupCursor& c) {
    // The start is kept so that the result spans the groups the cursor passes. What the cursor
    // takes here is dropped, and ValueBits reads it again from the returned view.
    const CapturedGroup* begin = c.Position();
    if (c.Next(93)) {
        c.SkipPast(304, "ACVALUE_END");
        return {begin, c.Position()};
    }
    switch (c.Int(90)) {
        case kValueUnknown:
        case kValueLong: c.Take(91); break;
        case kValueDouble: c.Take(140); break;
        case kValueString:
        case kValueGeneral: c.Take(1); break;  // the older form holds general values as texts
        case kValueDate:
            // The length in 92 is stepped over; Datum writes the size of the bytes in 310 instead.
            c.Take(92);
            c.Take(310);
            break;
        case kValuePoint:
        case kValuePoint3d:
            for (int code : {11, 21, 31}) c.Take(code);
            break;
        case kValueHandle: c.Take(330); break;
        default: c.Take(92); break;
    }
    return {begin, c.Position()};
}

// Writes the item count, then a name and a value for each item. A missing marker returns false,
// which the callers pass up until the whole object is given up.
bool CustomData(Encoding& x, GroupCursor& c) {
    if (!c.TakeText(301, "CUSTOMDATA") || !c.TakeText(1, "DATAMAP_BEGIN")) return false;
    const std::int32_t items = c.Int(90);
    x.d().BL(items);
    for (std::int32_t i = 0; i < items; ++i) {
        x.T(c.Text(300));
        if (!c.TakeText(301, "DATAMAP_VALUE")) return false;
        ValueBits(x, TakeValue(c));
    }
    c.SkipPast(309, "DATAMAP_END");
    return true;
}

// The outer markers are optional: the table's own format has none and passes null for both, while
// cells, columns and rows wrap theirs.
bool Format(Encoding& x, GroupCursor& c, const char* begin, const char* name, const char* end) {
    if ((begin && !c.TakeText(1, begin)) || !c.TakeText(300, name) || !c.Next(1, "TABLEFORMAT_BEGIN")) return false;
    WriteTableCellFormat(x, ReadCellFormatGroups(c));
    if (end) c.SkipPast(309, end);
    return true;
}

// A cell from its groups; links, fields, blocks, attribute values and cached geometry, whose
// groups no DXF file seen confirms, are not written.
bool ContentCell(Encoding& x, GroupCursor& c) {
    DwgBitWriter& w = x.d();
    if (!c.TakeText(300, "CELL") || !c.TakeText(1, "LINKEDTABLEDATACELL_BEGIN")) return false;
    w.BL(c.Int(90));
    x.T(c.Text(300));
    w.BL(c.Int(91));
    // A nonzero link count ends the encoding, since the link groups would otherwise be read as
    // contents.
    if (!CustomData(x, c) || c.Int(92) != 0) return false;
    w.BL(0);
    const std::int32_t contents = c.Int(95);
    w.BL(contents);
    for (std::int32_t i = 0; i < contents; ++i) {
        if (!c.TakeText(302, "CONTENT") || !c.TakeText(1, "CELLCONTENT_BEGIN")) return false;
        const std::int32_t type = c.Int(90);
        if (type != kContentValue || !c.TakeText(300, "VALUE")) return false;
        w.BL(type);
        ValueBits(x, TakeValue(c));
        // Group 91 counts the attribute values here; zero is the one count this writer can follow.
        if (c.Int(91) != 0) return false;
        w.BL(0);
        c.SkipPast(309, "CELLCONTENT_END");
        if (!c.TakeText(1, "FORMATTEDCELLCONTENT_BEGIN")) return false;
        const std::int32_t formatted = c.Int(170);
        w.BS(static_cast<std::int16_t>(formatted));
        if (formatted) {
            TableContentFormat f;
            if (!c.TakeText(300, "CONTENTFORMAT")) return false;
            ReadContentFormatGroups(c, f);
            WriteTableContentFormat(x, f);
        }
        c.SkipPast(309, "FORMATTEDCELLCONTENT_END");
    }
    c.SkipPast(309, "LINKEDTABLEDATACELL_END");
    if (!Format(x, c, "FORMATTEDTABLEDATACELL_BEGIN", "CELLTABLEFORMAT", "FORMATTEDTABLEDATACELL_END")) return false;
    if (!c.TakeText(1, "TABLECELL_BEGIN")) return false;
    w.BL(c.Int(90));
    if (c.Int(91) != 0) return false;
    w.BL(0);
    c.SkipPast(309, "TABLECELL_END");
    return true;
}

// Takes three blocks in turn: the linked data, the format, then the cell style (90) and width
// (40).
bool ContentColumn(Encoding& x, GroupCursor& c) {
    if (!c.TakeText(300, "COLUMN") || !c.TakeText(1, "LINKEDTABLEDATACOLUMN_BEGIN")) return false;
    x.T(c.Text(300));
    x.d().BL(c.Int(91));
    if (!CustomData(x, c)) return false;
    c.SkipPast(309, "LINKEDTABLEDATACOLUMN_END");
    if (!Format(x, c, "FORMATTEDTABLEDATACOLUMN_BEGIN", "COLUMNTABLEFORMAT", "FORMATTEDTABLEDATACOLUMN_END") ||
        !c.TakeText(1, "TABLECOLUMN_BEGIN")) {
        return false;
    }
    x.d().BL(c.Int(90));
    x.d().BD(c.Real(40));
    c.SkipPast(309, "TABLECOLUMN_END");
    return true;
}

// The cells sit inside the row's linked data, so they are written before the row's own custom
// data, format, style and height.
bool ContentRow(Encoding& x, GroupCursor& c) {
    if (!c.TakeText(301, "ROW") || !c.TakeText(1, "LINKEDTABLEDATAROW_BEGIN")) return false;
    const std::int32_t cells = c.Int(90);
    x.d().BL(cells);
    for (std::int32_t i = 0; i < cells; ++i) {
        if (!ContentCell(x, c)) return false;
    }
    x.d().BL(c.Int(91));
    if (!CustomData(x, c)) return false;
    c.SkipPast(309, "LINKEDTABLEDATAROW_END");
    if (!Format(x, c, "FORMATTEDTABLEDATAROW_BEGIN", "ROWTABLEFORMAT", "FORMATTEDTABLEDATAROW_END") ||
        !c.TakeText(1, "TABLEROW_BEGIN")) {
        return false;
    }
    x.d().BL(c.Int(90));
    x.d().BD(c.Real(40));
    c.SkipPast(309, "TABLEROW_END");
    return true;
}

DwgPoint3 TakePoint(GroupCursor& c, int code) {
    // The coordinates are read in group order, such as 11, 21, 31, because the cursor moves on
    // with each one.
    const double px = c.Real(code), py = c.Real(code + 10), pz = c.Real(code + 20);
    return {px, py, pz};
}

}  // namespace

std::uint16_t EncodeTableContent(Encoding& x, std::uint16_t type) {
    if (type == 0 || !TableContentLayoutConfirmed(x.version())) return 0;
    const CapturedGroup* start = x.g.begin();
    while (start != x.g.end() && !(start->code == 100 && start->text == "AcDbLinkedData")) ++start;
    // A content kept as data has none of its own groups.
    if (start == x.g.end()) return 0;
    // The cursor runs to the end of the object rather than of one subclass, because the later
    // subclass markers are taken as steps on the way.
    GroupCursor c({start + 1, x.g.end()});
    x.ObjectHeader();
    DwgBitWriter& w = x.d();
    x.T(c.Text(1));
    x.T(c.Text(300));
    if (!c.TakeText(100, "AcDbLinkedTableData")) return 0;
    const std::int32_t columns = c.Int(90);
    w.BL(columns);
    for (std::int32_t i = 0; i < columns; ++i) {
        if (!ContentColumn(x, c)) return 0;
    }
    const std::int32_t rows = c.Int(91);
    w.BL(rows);
    for (std::int32_t i = 0; i < rows; ++i) {
        if (!ContentRow(x, c)) return 0;
    }
    if (c.Int(92) != 0) return 0;  // field references
    w.BL(0);
    if (!c.TakeText(100, "AcDbFormattedTableData") || !Format(x, c, nullptr, "TABLEFORMAT", nullptr)) return 0;
    const std::int32_t merged = c.Int(90);
    w.BL(merged);
    for (std::int32_t i = 0; i < merged; ++i) {
        // Groups 91 to 94 fill the same four places as top, left, bottom and right of a
        // MergedRange.
        for (int code = 91; code <= 94; ++code) w.BL(c.Int(code));
    }
    if (!c.TakeText(100, "AcDbTableContent")) return 0;
    x.H(5, c.Handle(340));
    return type;
}

// Checks the grid before anything is written, then writes one entry per cell with at most one
// geometry block.
std::uint16_t EncodeTableGeometry(Encoding& x, std::uint16_t type) {
    const GroupView v = x.g.Subclass("AcDbTableGeometry");
    if (type == 0 || v.empty() || !TableContentLayoutConfirmed(x.version())) return 0;
    GroupCursor c(v);
    const std::int32_t rows = c.Int(90), columns = c.Int(91), cells = c.Int(92);
    // The product is taken in 64 bits: 70000 by 70000 is 4.9 billion, which would overflow 32 bits
    // before it could be compared.
    if (rows < 0 || columns < 0 || static_cast<std::int64_t>(rows) * columns != cells) return 0;
    x.ObjectHeader();
    DwgBitWriter& w = x.d();
    w.BL(rows);
    w.BL(columns);
    w.BL(cells);
    for (std::int32_t i = 0; i < cells; ++i) {
        w.BL(c.Int(93));
        w.BD(c.Real(40));
        w.BD(c.Real(41));
        x.H(4, c.Handle(330));
        const std::int32_t geometries = c.Int(94);
        // The loop reads a single geometry block per cell, so a higher count would leave the
        // cursor among groups it does not expect.
        if (geometries != 0 && geometries != 1) return 0;
        w.BL(geometries);
        if (!geometries) continue;
        w.BD3(TakePoint(c, 10));
        w.BD3(TakePoint(c, 11));
        for (int code = 43; code <= 46; ++code) w.BD(c.Real(code));
        w.BL(c.Int(95));
    }
    return type;
}

}  // namespace dwgio
