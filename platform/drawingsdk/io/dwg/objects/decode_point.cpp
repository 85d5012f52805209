// POINT entities in DWG bit order, written as their DXF groups.
#include "platform/drawingsdk/db/db_point.h"
#include "platform/drawingsdk/io/dwg/objects/decode_state.h"
#include "platform/drawingsdk/io/dwg/objects/decode_helpers.h"
#include "platform/drawingsdk/io/dwg/objects/kind_codecs.h"
#include "platform/drawingsdk/io/dwg/objects/table_fields.h"

namespace dwgio {

// All fields are read before the entity is started. BT and BE are the compact codings of thickness
// and extrusion, which can shrink to a single bit from R2000 on, so BD and BD3 cannot replace
// them. The location is written unconditionally, the rest through the Optional calls.
bool DecodePoint(Decoding& x) {
    DwgBitReader& r = x.d();
    const DwgPoint3 p = r.BD3();
    const double thickness = r.BT();
    const DwgPoint3 n = r.BE();
    const double angle = r.BD();
    x.WriteEntityStart("POINT");
    x.w.ascii(100, "AcDbPoint");
    WritePoint(x.w, Field<OdDbPoint, "location">.code, p);
    x.OptionalReal(Field<OdDbPoint, "thickness">, thickness);
    x.OptionalPoint(Field<OdDbPoint, "extrusion">, n);
    x.OptionalAngle(Field<OdDbPoint, "angle">, angle);
    return true;
}

}  // namespace dwgio
