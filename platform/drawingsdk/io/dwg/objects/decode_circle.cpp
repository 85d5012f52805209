// CIRCLE and ARC entities in DWG bit order, written as their DXF groups.
#include "platform/drawingsdk/db/db_arc.h"
#include "platform/drawingsdk/io/dwg/objects/common_entity_fields.h"
#include "platform/drawingsdk/io/dwg/objects/decode_state.h"
#include "platform/drawingsdk/io/dwg/objects/decode_helpers.h"
#include "platform/drawingsdk/io/dwg/objects/kind_codecs.h"
#include "platform/drawingsdk/io/dwg/objects/table_fields.h"

namespace dwgio {

// Reads a circle's or arc's stored fields into a CircleFields, then writes them out as DXF groups.
// ReadCircleFields takes the fields in file order and CircleOrArc does the writing; the `arc` flag
// must be the same for both, as it decides whether two more angles are read and whether the second
// subclass follows.
CircleFields ReadCircleFields(Decoding& x, bool arc) {
    DwgBitReader& r = x.d();
    CircleFields c;
    c.center = r.BD3();
    c.radius = r.BD();
    c.thickness = r.BT();
    c.normal = r.BE();
    if (arc) {
        c.startAngle = r.BD();
        c.endAngle = r.BD();
    }
    return c;
}

namespace {

void CircleOrArc(Decoding& x, bool arc) {
    const CircleFields c = ReadCircleFields(x, arc);
    x.WriteEntityStart(arc ? "ARC" : "CIRCLE");
    x.w.ascii(100, "AcDbCircle");
    x.OptionalReal(Field<OdDbCircle, "thickness">, c.thickness);
    WritePoint(x.w, Field<OdDbCircle, "center">.code, c.center);
    x.w.real(Field<OdDbCircle, "radius">.code, c.radius);
    x.OptionalPoint(Field<OdDbCircle, "extrusion">, c.normal);
    if (arc) {
        x.w.ascii(100, "AcDbArc");
        // An ARC is a circle with a second subclass after it. The angles are stored in radians and
        // DXF wants degrees, so pi/2 goes out as 90.
        x.w.real(Field<OdDbArc, "start_angle">.code, Decoding::Degrees(c.startAngle));
        x.w.real(Field<OdDbArc, "end_angle">.code, Decoding::Degrees(c.endAngle));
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
