// CIRCLE and ARC entities in DWG bit order, written as their DXF groups.
#include "platform/drawingsdk/db/db_arc.h"
#include "platform/drawingsdk/io/dwg/objects/decode_state.h"
#include "platform/drawingsdk/io/dwg/objects/decode_helpers.h"
#include "platform/drawingsdk/io/dwg/objects/kind_codecs.h"
#include "platform/drawingsdk/io/dwg/objects/table_fields.h"

namespace dwgio {
namespace {

void CircleOrArc(Decoding& x, bool arc) {
    DwgBitReader& r = x.d();
    const DwgPoint3 c = r.BD3();
    const double radius = r.BD();
    const double thickness = r.BT();
    const DwgPoint3 n = r.BE();
    double start = 0, end = 0;
    if (arc) {
        start = r.BD();
        end = r.BD();
    }
    x.WriteEntityStart(arc ? "ARC" : "CIRCLE");
    x.w.ascii(100, "AcDbCircle");
    x.OptionalReal(Field<OdDbCircle, "thickness">, thickness);
    WritePoint(x.w, Field<OdDbCircle, "center">.code, c);
    x.w.real(Field<OdDbCircle, "radius">.code, radius);
    x.OptionalPoint(Field<OdDbCircle, "extrusion">, n);
    if (arc) {
        x.w.ascii(100, "AcDbArc");
        x.w.real(Field<OdDbArc, "start_angle">.code, Decoding::Degrees(start));
        x.w.real(Field<OdDbArc, "end_angle">.code, Decoding::Degrees(end));
    }
}

}  // namespace

bool DecodeCircle(Decoding& x) {
    CircleOrArc(x, false);
    return true;
}

bool DecodeArc(Decoding& x) {
    CircleOrArc(x, true);
    return true;
}

}  // namespace dwgio
