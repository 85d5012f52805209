// POINT entities in DWG bit order, taken from their DXF groups.
#include "platform/drawingsdk/db/db_point.h"
#include "platform/drawingsdk/io/dwg/objects/encode_state.h"
#include "platform/drawingsdk/io/dwg/objects/encode_helpers.h"
#include "platform/drawingsdk/io/dwg/objects/kind_codecs.h"
#include "platform/drawingsdk/io/dwg/objects/table_fields.h"

namespace dwgio {

// Writes the point's own data from its AcDbPoint groups: location, thickness, extrusion, then
// angle. The values carry no tags, so a reader relies on this exact order. The type passed in is
// returned unchanged.
std::uint16_t EncodePoint(Encoding& x, std::uint16_t type) {
    const GroupView p = x.g.Subclass("AcDbPoint");
    DwgBitWriter& w = x.d();
    w.BD3(p.Point(Field<OdDbPoint, "location">));
    w.BT(p.Real(Field<OdDbPoint, "thickness">));
    w.BE(p.Point(Field<OdDbPoint, "extrusion">));
    w.BD(p.Angle(Field<OdDbPoint, "angle">));
    return type;
}

}  // namespace dwgio
