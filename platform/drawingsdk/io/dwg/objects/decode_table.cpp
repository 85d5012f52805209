// Tables (ACAD_TABLE) and table styles of AC1015 to AC1021 files, written as the groups DXF files
// of the same version hold. Later files store tables as table contents (read by the table content
// reader) and styles as cell styles (read by the cell style reader).
#include "platform/drawingsdk/io/dwg/objects/decode_state.h"
#include "platform/drawingsdk/io/dwg/objects/kind_codecs.h"
#include "platform/drawingsdk/io/dwg/objects/decode_table_content.h"
#include "platform/drawingsdk/io/common/dwg_read_error.h"
#include "platform/drawingsdk/io/dwg/objects/table_format.h"
#include "platform/drawingsdk/io/dwg/objects/table_groups.h"

namespace dwgio {
namespace {

// Must run before the size vectors are made, so that damaged counts cannot ask for huge
// allocations. The cap of 100000 on each count keeps the product within 64 bits. The product is
// then held to one cell per remaining byte, plus one: with 800 bits left, 101 cells pass and 102
// fail.
void CheckTableSize(Decoding& x, std::int64_t rows, std::int64_t columns) {
    const std::size_t bits = x.d().remaining();
    if (rows < 0 || columns < 0 || rows > 100000 || columns > 100000 ||
        static_cast<std::uint64_t>(rows) * static_cast<std::uint64_t>(columns) > bits / 8 + 1) {
        Fail("a table's row or column count is damaged");
    }
}

// Table colours here always carry the colour word and names, whatever the file's version.
void Color(Decoding& x, int code) {
    const DwgColor c = x.TrueColorCMC();
    // The top byte of the colour word is its method. A colour whose method is none has no index of
    // its own and gets the fixed value for that.
    x.w.integer(code, (c.rgb >> 24) == kColorMethodNone ? kColorIndexNone : ColorIndexOf(c));
}

// A text value's datum from AC1021 on: counted UTF-16 bytes in the data stream, terminator included.
std::wstring CountedText(DwgBitReader& r) {
    const std::int32_t size = r.BL();
    // The size is tested before the bytes are read, and an odd size is refused because each UTF-16
    // unit takes two bytes.
    if (size < 0 || size % 2 != 0 || static_cast<std::size_t>(size) > r.remaining() / 8)
        Fail("a table cell's text is damaged");
    const std::string bytes = r.rawBytes(static_cast<std::size_t>(size));
    std::vector<std::uint16_t> units(bytes.size() / 2);
    for (std::size_t i = 0; i < units.size(); ++i) {
        // The low byte comes first: 0x41 0x00 gives 0x0041. Each byte is made unsigned before it
        // is widened, as a signed char of 0xE9 would otherwise fill the high byte with ones.
        units[i] = static_cast<std::uint16_t>(static_cast<std::uint8_t>(bytes[2 * i]) |
                                              static_cast<std::uint8_t>(bytes[2 * i + 1]) << 8);
    }
    while (!units.empty() && units.back() == 0) units.pop_back();
    return WideFromUtf16(units.data(), units.size());
}

// A value's datum of the given type.
void Datum(Decoding& x, std::int32_t type) {
    DwgBitReader& r = x.d();
    DxfGroupWriter& w = x.w;
    // Each case must take exactly the bits its type occupies, since nothing in the stream marks
    // where a datum ends. An unknown type therefore throws instead of being skipped.
    switch (type) {
        case kValueUnknown:
        case kValueLong: w.integer(91, r.BL()); break;
        case kValueDouble: w.real(140, r.BD()); break;
        case kValueString: w.text(1, x.atLeast(DwgVersion::R2007) ? CountedText(r) : x.T()); break;
        case kValueDate: {
            const std::int32_t size = r.BL();
            if (size < 0 || static_cast<std::size_t>(size) > r.remaining() / 8) Fail("a table cell's date is damaged");
            const std::string bytes = r.rawBytes(static_cast<std::size_t>(size));
            w.integer(92, size);
            // An empty date keeps its size group 92 with 0 and gets no 310.
            if (size > 0) w.binary(310, reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
            break;
        }
        case kValuePoint: {
            const DwgPoint2 p = r.RD2();
            w.point2(11, p.x, p.y);
            break;
        }
        case kValuePoint3d: {
            const DwgPoint3 p = r.RD3();
            w.point(11, p.x, p.y, p.z);
            break;
        }
        case kValueHandle: w.handle(330, x.H()); break;
        case kValueGeneral:
            // Older files hold a text where later ones hold a number.
            if (x.atLeast(DwgVersion::R2007))
                w.integer(92, r.BL());
            else
                w.text(1, x.T());
            break;
        default: Fail("a table cell's value has an unknown type");
    }
}

}  // namespace

// Writes one value and returns its type, its flags and whether it is the text AC1032 keeps in
// empty cells. Before AC1021 a value is only a type and its datum, so the flags come back as 0.
ValueRead ValueGroups(Decoding& x) {
    DwgBitReader& r = x.d();
    DxfGroupWriter& w = x.w;
    if (!x.atLeast(DwgVersion::R2007)) {
        const std::int32_t type = r.BL();
        w.integer(90, type);
        Datum(x, type);
        return {type, 0, false};
    }
    const std::int32_t stored = r.BL();
    const std::int32_t type = r.BL();
    // Null for files before R2018, and wherever the lookup finds no entry for this type and stored
    // number. The value is then read in the older way, with the stored number taken as its flags.
    const Ac1032Value* form = x.atLeast(DwgVersion::R2018) ? Ac1032ValueOf(type, stored) : nullptr;
    w.integer(93, form ? form->flags : stored);
    w.integer(90, type);
    std::wstring text;
    if (!form) {
        // Bit 0 of the flags marks a value without a datum: nothing is in the stream for it, and
        // reading one would shift all that follows.
        if (!(stored & 1)) Datum(x, type);
    } else if (type == kValueDouble) {
        w.real(140, r.BD());
    } else {
        // In this form each type other than a double has a counted text here, which must be read
        // even when it is empty. Only a string may have anything in it.
        text = CountedText(r);
        if (type == kValueString)
            w.text(1, text);
        else if (!text.empty())
            Fail("a table's general value holds a text of unknown layout");
    }
    const std::int32_t unit = r.BL();
    w.integer(94, unit);
    w.text(300, x.T());
    // With this unit the stream has no display text, so neither the read nor group 302 takes
    // place.
    if (unit != kUnitNoValueString) {
        const std::wstring shown = x.T();
        // A string of the AC1032 form may leave its display text empty; its own text then stands
        // in, so a value "A1" gives 302 "A1".
        w.text(302, shown.empty() && form && type == kValueString ? text : shown);
    }
    w.ascii(304, "ACVALUE_END");
    // By now the groups are written even for an empty cell's text; the caller reads this mark and
    // takes them out again.
    return {type, form ? form->flags : stored, form && stored == kAc1032EmptyCellText};
}

void CellValue(Decoding& x) {
    x.w.ascii(301, "CELL_VALUE");
    ValueGroups(x);
}

namespace {

// What a cell sets apart from its table's style, flagged bit by bit.
void CellOverrides(Decoding& x, std::int32_t flags) {
    // The flags are tested in stream order, not in the order of their bits or group codes, so
    // these lines cannot be rearranged.
    DwgBitReader& r = x.d();
    DxfGroupWriter& w = x.w;
    if (flags & kCellContentColor) Fail("a table cell overrides its content colour");  // layout not known
    if (flags & kCellAlignment) w.integer(170, r.RS());
    if (flags & kCellNoFill) w.integer(283, r.B() ? 1 : 0);
    if (flags & kCellFillColor) Color(x, 63);
    if (flags & kCellTextStyle) x.WriteName(7, x.H());
    if (flags & kCellTextHeight) w.real(140, r.BD());
    for (const CellEdge& e : kCellEdges) {
        if (flags & e.colorBit) Color(x, e.colorCode);
        if (flags & e.lineweightBit) w.integer(e.lineweightCode, r.BS());
        if (flags & e.visibilityBit) w.integer(e.visibilityCode, r.BS());
    }
}

// Reads a cell strictly in stream order and writes it in DXF order. Two strings bridge the
// difference: content holds the groups of the text or block, tail those of the overrides and the
// value.
void Cell(Decoding& x) {
    DwgBitReader& r = x.d();
    DxfGroupWriter& w = x.w;
    const bool valueForm = x.atLeast(DwgVersion::R2007);
    const int type = r.BS();
    const int flags = r.RC();
    const bool merged = r.B(), autofit = r.B();
    const std::int32_t mergedWidth = r.BL(), mergedHeight = r.BL();
    const double rotation = r.BD();
    w.integer(171, type);
    w.integer(172, flags);
    w.integer(173, merged ? 1 : 0);
    w.integer(174, autofit ? 1 : 0);
    w.integer(175, mergedWidth);
    w.integer(176, mergedHeight);
    // The override and edge flags follow the content in the stream and precede it in DXF.
    std::string content;
    bool additional = false;
    {
        DxfGroupWriter c(content);
        if (type == kCellText) {
            // Later files hold the text in the cell's value only.
            const std::uint64_t field = x.H();
            // A handle of 0 means the cell has no field, and no group is written for it.
            if (field != 0) c.handle(344, field);
            if (!valueForm) c.text(1, x.T());
            additional = r.B();
        } else if (type == kCellBlock) {
            const std::uint64_t block = x.H();
            const double scale = r.BD();
            additional = r.B();
            c.handle(340, block);
            c.real(144, scale);
            if (additional) {
                const int count = r.BS();
                if (count < 0 || static_cast<std::size_t>(count) > r.remaining() / 4)
                    Fail("a table cell's attribute count is damaged");
                // Group 179 serves twice: here for the count of attributes, and below for a number
                // belonging to each of them.
                c.integer(179, count);
                for (int i = 0; i < count; ++i) {
                    c.handle(331, x.H());
                    c.integer(179, r.BS());
                    c.text(300, x.T());
                }
            }
        }
    }
    std::int32_t overrides = 0;
    int edges = 0;
    std::string tail;
    // For other cell types nothing more is read, and both override numbers are written as 0.
    if (type == kCellText || type == kCellBlock) {
        std::string& groups = w.buffer();
        const std::size_t before = groups.size();
        if (additional) {
            overrides = r.BL();
            edges = r.RC();
            CellOverrides(x, overrides);
        }
        if (valueForm) {
            w.integer(92, r.BL());
            CellValue(x);
        }
        // CellOverrides and CellValue write to the shared buffer, so their groups are cut off its
        // end and kept until the flags are out. If the buffer grew from 500 to 620 characters, the
        // last 120 move to tail and it shrinks back to 500.
        tail = groups.substr(before);
        groups.resize(before);
    }
    // The same override flags go under 91 from AC1021 on and under 177 before.
    w.integer(valueForm ? 91 : 177, overrides);
    w.integer(178, edges);
    w.real(145, Decoding::Degrees(rotation));
    w.buffer() += content;
    w.buffer() += tail;
}

bool Table(Decoding& x) {
    if (x.atLeast(DwgVersion::R2010)) return DecodeTableContentEntity(x);
    DwgBitReader& r = x.d();
    DxfGroupWriter& w = x.w;
    const InsertPlacement placement = ReadInsertPlacement(x);
    // Attributes would bring further data that is not read here, so a table with them is refused.
    if (r.B()) Fail("a table carries attributes");
    const std::uint64_t block = x.H();
    const std::uint64_t style = x.H();
    const int valueFlags = r.BS();
    const DwgPoint3 direction = r.BD3();
    // The stream gives columns before rows, and widths before heights; the groups below put rows
    // and heights first.
    const std::int32_t columns = r.BL(), rows = r.BL();
    CheckTableSize(x, rows, columns);
    std::vector<double> widths(static_cast<std::size_t>(columns)), heights(static_cast<std::size_t>(rows));
    for (double& v : widths) v = r.BD();
    for (double& v : heights) v = r.BD();

    x.WriteEntityStart("ACAD_TABLE");
    w.ascii(100, "AcDbBlockReference");
    WriteInsertPlacement(x, block, placement);
    x.Extrusion(placement.normal);
    w.ascii(100, "AcDbTable");
    w.handle(342, style);
    w.handle(343, block);
    w.point(11, direction.x, direction.y, direction.z);
    w.integer(90, valueFlags);
    w.integer(91, rows);
    w.integer(92, columns);
    // Overrides of the table as a whole: the count of groups written for them is not known, so
    // they are no part of what is decoded (see below).
    w.integer(93, 0);
    w.integer(94, 0);
    w.integer(95, 0);
    w.integer(96, 0);
    for (double v : heights) w.real(141, v);
    for (double v : widths) w.real(142, v);
    // Widened before multiplying, because the product of two 32-bit counts may not fit in 32 bits.
    const std::int64_t cells = static_cast<std::int64_t>(rows) * columns;
    for (std::int64_t i = 0; i < cells; ++i) Cell(x);
    // One flag for each kind of table override follows the cells. A set flag throws, so the zeros
    // written to 93 to 96 hold for each table that gets through.
    for (const char* what : {"table", "border colour", "border lineweight", "border visibility"}) {
        if (r.B()) Fail(std::string("a table overrides its style's ") + what);
    }
    return true;
}

// The three row styles of a table style: data, title and header.
bool TableStyle(Decoding& x) {
    if (x.atLeast(DwgVersion::R2010)) return DecodeTableStyleContent(x);
    if (!x.atLeast(DwgVersion::R2000)) return false;
    DwgBitReader& r = x.d();
    DxfGroupWriter& w = x.w;
    const std::wstring description = x.T();
    const int direction = r.BS(), flags = r.BS();
    const double horizontalMargin = r.BD(), verticalMargin = r.BD();
    const bool titleSuppressed = r.B(), headerSuppressed = r.B();
    x.WriteObjectStart("TABLESTYLE", x.out.owner());
    w.ascii(100, "AcDbTableStyle");
    w.text(3, description);
    w.integer(70, direction);
    w.integer(71, flags);
    w.real(40, horizontalMargin);
    w.real(41, verticalMargin);
    w.integer(280, titleSuppressed ? 1 : 0);
    w.integer(281, headerSuppressed ? 1 : 0);
    for (int row = 0; row < 3; ++row) {
        x.WriteName(7, x.H());
        w.real(140, r.BD());
        w.integer(170, r.BS());
        Color(x, 62);
        Color(x, 63);
        w.integer(283, r.B() ? 1 : 0);
        // DXF puts the value format (AC1021) before the edges, which the stream has first.
        std::string& groups = w.buffer();
        const std::size_t before = groups.size();
        // The edge number is added to three base codes: edge 2 writes its lineweight to 276, its
        // visibility to 286 and its colour to 66.
        for (int edge = 0; edge < 6; ++edge) {
            w.integer(274 + edge, r.BS());
            w.integer(284 + edge, r.B() ? 1 : 0);
            Color(x, 64 + edge);
        }
        if (x.atLeast(DwgVersion::R2007)) {
            // The edges are lifted out of the buffer, the format is written in their place, and
            // they are put back after it.
            const std::string edges = groups.substr(before);
            groups.resize(before);
            w.integer(90, r.BL());
            w.integer(91, r.BL());
            w.text(1, x.T());
            groups += edges;
        }
    }
    return true;
}

}  // namespace

// Does not return false: both the older and the newer reader either finish or throw.
bool DecodeTable(Decoding& x) { return Table(x); }

// Returns false for files before AC1015, with nothing read or written.
bool DecodeTableStyle(Decoding& x) { return TableStyle(x); }

}  // namespace dwgio
