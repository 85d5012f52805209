#pragma once
// The cell formats of AC1024 and later table styles and tables: a content format (value type,
// alignment, colour, text style and height), a background, margins and up to six borders.
// Readers and writers of both kinds share this form.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/drawingsdk/io/dwg/container/bit_reader.h"

namespace dwgio {

class Decoding;
class Encoding;

struct TableBorder {
    std::int32_t edge = 0;  // 1 top, 2 inside horizontal, 4 bottom, 8 left, 16 inside vertical, 32 right
    std::int32_t overrides = 0, type = 1;
    std::int16_t colorIndex = 0;
    std::uint32_t colorWord = 0;
    std::int32_t lineweight = -2;
    std::uint64_t linetype = 0;
    std::int32_t invisible = 0;
    double spacing = 0.045;
};

struct TableContentFormat {
    std::int32_t overrides = 0, flags = 0, valueType = 512, unitType = 0;
    std::wstring valueFormat;
    double rotation = 0, blockScale = 1;
    std::int32_t alignment = 1;
    std::int16_t colorIndex = 0;
    std::uint32_t colorWord = 0xC1000000;
    std::uint64_t textStyle = 0;
    double textHeight = 0.18;
};

struct TableCellFormat {
    std::int32_t type = 5;
    std::int16_t dataFlags = 1;  // 0: nothing else stored
    std::int32_t overrides = 0, merge = 0;
    std::int16_t backgroundIndex = 0;
    std::uint32_t backgroundWord = 0xC8000000;  // no fill
    std::int32_t layout = 1;
    TableContentFormat content;
    std::int16_t marginFlags = 1;
    std::array<double, 6> margins{0.06, 0.06, 0.06, 0.06, 0.18, 0.18};
    std::vector<TableBorder> borders;
};

// Bit 24 to 31 of a colour word: the colour method; these say "no colour".
constexpr std::uint32_t kNoColorMethod = 0xC8;
// The DXF colour index of a colour as index and word (257: no colour).
int TableColorIndex(std::int16_t index, std::uint32_t word);

TableCellFormat ReadTableCellFormat(Decoding& x);
void ReadTableContentFormat(Decoding& x, TableContentFormat& f);
void WriteTableCellFormat(Encoding& x, const TableCellFormat& f);
void WriteTableContentFormat(Encoding& x, const TableContentFormat& f);

// The same formats as the bracketed groups DXF files hold (TABLEFORMAT_BEGIN ... TABLEFORMAT_END,
// CONTENTFORMAT_BEGIN ... CONTENTFORMAT_END): written by the readers, taken by the writers.
class GroupCursor;
void WriteCellFormatGroups(Decoding& x, const TableCellFormat& f);
void WriteContentFormatGroups(Decoding& x, const TableContentFormat& f);
TableCellFormat ReadCellFormatGroups(GroupCursor& c);
void ReadContentFormatGroups(GroupCursor& c, TableContentFormat& f);

// Table styles: read into their DXF groups (false for styles of no DXF form), and written from
// the groups before the row styles and those of the data, title and header rows.
bool DecodeTableStyleContent(Decoding& x);
class GroupView;
void EncodeTableStyleContent(Encoding& x, const GroupView& head, const GroupView (&rows)[3]);

}  // namespace dwgio
