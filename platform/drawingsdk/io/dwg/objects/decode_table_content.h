#pragma once
// Tables of AC1024 and later files: their insert data, the table content (columns, rows, cells
// and their contents, merged ranges) and the table's own fields, read into the groups the
// readers of older tables write.

namespace dwgio {

class Decoding;

// Reads the whole table or throws; an object whose streams are not used up exactly, or whose
// counts do not fit, is refused, so that it stays kept as data.
bool DecodeTableContentEntity(Decoding& x);

// A cell value in its AC1021 and later form, written as its CELL_VALUE groups.
void CellValue(Decoding& x);

}  // namespace dwgio
