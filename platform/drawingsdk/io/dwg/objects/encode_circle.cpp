// CIRCLE and ARC entities in DWG bit order, taken from their DXF groups.
#include "platform/drawingsdk/db/db_arc.h"
#include "platform/drawingsdk/io/dwg/objects/encode_state.h"
#include "platform/drawingsdk/io/dwg/objects/encode_helpers.h"
#include "platform/drawingsdk/io/dwg/objects/kind_codecs.h"
#include "platform/drawingsdk/io/dwg/objects/table_fields.h"

namespace dwgio {
namespace {

void CircleOrArc(Encoding& x, bool arc) {
    const GroupView c = x.g.Subclass("AcDbCircle");
    DwgBitWriter& w = x.d();
    w.BD3(c.Point(Field<OdDbCircle, "center">));
    w.BD(c.Real(Field<OdDbCircle, "radius">));
    w.BT(c.Real(Field<OdDbCircle, "thickness">));
    w.BE(c.Point(Field<OdDbCircle, "extrusion">));
    if (arc) {
        const GroupView a = x.g.Subclass("AcDbArc");
        w.BD(a.Angle(Field<OdDbArc, "start_angle">));
        w.BD(a.Angle(Field<OdDbArc, "end_angle">));
    }
}

}  // namespace

std::uint16_t EncodeCircle(Encoding& x, std::uint16_t type) {
    CircleOrArc(x, false);
    return type;
}

std::uint16_t EncodeArc(Encoding& x, std::uint16_t type) {
    CircleOrArc(x, true);
    return type;
}

}  // namespace dwgio
