// LINE entities in DWG bit order, taken from their DXF groups.
#include "platform/drawingsdk/db/db_line.h"
#include "platform/drawingsdk/io/dwg/objects/encode_state.h"
#include "platform/drawingsdk/io/dwg/objects/encode_helpers.h"
#include "platform/drawingsdk/io/dwg/objects/kind_codecs.h"
#include "platform/drawingsdk/io/dwg/objects/table_fields.h"

namespace dwgio {

// Writes the two ends axis by axis, each end coordinate coded against the start coordinate just
// written, so the start must come first. The leading bit stands for both z values: ends at z 0 and
// 5 clear it and write both, while 0 and 0 set it and write neither.
std::uint16_t EncodeLine(Encoding& x, std::uint16_t type) {
    const GroupView l = x.g.Subclass("AcDbLine");
    const DwgPoint3 a = l.Point(Field<OdDbLine, "start">), b = l.Point(Field<OdDbLine, "end">);
    DwgBitWriter& w = x.d();
    const bool zIsZero = a.z == 0 && b.z == 0;
    w.B(zIsZero);
    w.RD(a.x);
    w.DD(b.x, a.x);
    w.RD(a.y);
    w.DD(b.y, a.y);
    if (!zIsZero) {
        w.RD(a.z);
        w.DD(b.z, a.z);
    }
    w.BT(l.Real(Field<OdDbLine, "thickness">));
    w.BE(l.Point(Field<OdDbLine, "extrusion">));
    return type;
}

}  // namespace dwgio
