// SOLID and TRACE entities in DWG bit order, taken from their DXF groups.
#include "platform/drawingsdk/db/db_solid.h"
#include "platform/drawingsdk/io/dwg/objects/encode_state.h"
#include "platform/drawingsdk/io/dwg/objects/encode_helpers.h"
#include "platform/drawingsdk/io/dwg/objects/kind_codecs.h"
#include "platform/drawingsdk/io/dwg/objects/table_fields.h"

namespace dwgio {
namespace {

// Writes two entity kinds through one template: both keep their groups under AcDbTrace, and Quad
// only picks the class whose fields give the codes. The thickness goes first, then one elevation,
// the corners as 2D points and the extrusion.
template <class Quad>
void SolidOrTrace(Encoding& x) {
    const GroupView t = x.g.Subclass("AcDbTrace");
    DwgBitWriter& w = x.d();
    const auto corners = CornerFields<Quad>();
    w.BT(t.Real(Field<Quad, "thickness">));
    // The corners are written without z, so the first one's z stands for them all.
    w.BD(t.Point(*corners[0]).z);
    for (const OdDbField* corner : corners) {
        const DwgPoint3 p = t.Point(*corner);
        w.RD2({p.x, p.y});
    }
    w.BE(t.Point(Field<Quad, "extrusion">));
}

}  // namespace

std::uint16_t EncodeSolid(Encoding& x, std::uint16_t type) {
    SolidOrTrace<OdDbSolid>(x);
    return type;
}

std::uint16_t EncodeTrace(Encoding& x, std::uint16_t type) {
    SolidOrTrace<OdDbTrace>(x);
    return type;
}

}  // namespace dwgio
