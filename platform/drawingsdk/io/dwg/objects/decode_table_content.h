#pragma once
// Table contents: the content of AC1024 and later tables (columns, rows, cells and their
// contents, merged ranges) and the TABLECONTENT objects of every version that hold the same, and
// the cached cell geometry of tables (TABLEGEOMETRY).

#include "platform/drawingsdk/io/dwg/objects/example_pair_versions.h"

namespace dwgio {

class Decoding;

// The versions whose table contents and geometries the corpus pairs confirm group by group (R14
// files against the AC1015 twin of their drawing), and AC1024 between two of them; in others these
// objects stay kept as data.
inline bool TableContentLayoutConfirmed(DwgVersion version) { return IsExamplePairVersionOrBetween(version); }

// Reads the whole table or throws; an object whose streams are not used up exactly, or whose
// counts do not fit, is refused, so that it stays kept as data.
bool DecodeTableContentEntity(Decoding& x);

// A cell value in its AC1021 and later form, written as its CELL_VALUE groups.
void CellValue(Decoding& x);
// What ValueGroups read: the value's type and flags as DXF files give them, and whether it is the
// empty text AC1032 files keep in cells holding nothing (see table_groups.h).
struct ValueRead {
    std::int32_t type = 0, flags = 0;
    bool emptyCellText = false;
};
// A value's groups after its marker: in AC1021 and later files its flags, type, datum, unit and
// texts; in earlier ones its type and datum.
ValueRead ValueGroups(Decoding& x);

// The groups of a cell's cached geometry, as table geometries and table cells hold it.
void CellGeometryGroups(Decoding& x);

}  // namespace dwgio
