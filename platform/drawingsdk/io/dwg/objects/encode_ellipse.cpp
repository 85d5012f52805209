// ELLIPSE entities in DWG bit order, taken from their DXF groups.
#include "platform/drawingsdk/db/db_ellipse.h"
#include "platform/drawingsdk/io/dwg/objects/encode_state.h"
#include "platform/drawingsdk/io/dwg/objects/encode_helpers.h"
#include "platform/drawingsdk/io/dwg/objects/kind_codecs.h"
#include "platform/drawingsdk/io/dwg/objects/table_fields.h"

namespace dwgio {

// Looks each value up by its OdDbEllipse field name, so the group codes stay in the field table.
// The order of the calls is the DWG field order and must not change; the type is handed back as it
// came.
std::uint16_t EncodeEllipse(Encoding& x, std::uint16_t type) {
    const GroupView e = x.g.Subclass("AcDbEllipse");
    DwgBitWriter& w = x.d();
    w.BD3(e.Point(Field<OdDbEllipse, "center">));
    w.BD3(e.Point(Field<OdDbEllipse, "major_axis">));
    w.BD3(e.Point(Field<OdDbEllipse, "extrusion">));
    w.BD(e.Real(Field<OdDbEllipse, "ratio">));
    w.BD(e.Real(Field<OdDbEllipse, "start_param">));
    w.BD(e.Real(Field<OdDbEllipse, "end_param">));
    return type;
}

}  // namespace dwgio
