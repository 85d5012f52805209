// SOLID and TRACE entities in DWG bit order, written as their DXF groups.
#include "platform/drawingsdk/db/db_solid.h"
#include "platform/drawingsdk/io/dwg/objects/decode_state.h"
#include "platform/drawingsdk/io/dwg/objects/decode_helpers.h"
#include "platform/drawingsdk/io/dwg/objects/kind_codecs.h"
#include "platform/drawingsdk/io/dwg/objects/table_fields.h"

namespace dwgio {
namespace {

// Reads a four-cornered flat figure and writes it as DXF groups, with the type argument choosing
// the class whose field table gives the codes. Both entities carry the same subclass marker, so
// only the entity name tells them apart in the output.
template <class Quad>
void SolidOrTrace(Decoding& x, const char* type) {
    DwgBitReader& r = x.d();
    const double thickness = r.BT();
    const double elevation = r.BD();
    DwgPoint2 c[4];
    for (auto& p : c) p = r.RD2();
    const DwgPoint3 n = r.BE();
    x.WriteEntityStart(type);
    x.w.ascii(100, "AcDbTrace");
    x.OptionalReal(Field<Quad, "thickness">, thickness);
    const auto corners = CornerFields<Quad>();
    // The file keeps flat corners and one shared elevation: corner (2, 3) at elevation 5 is
    // written as (2, 3, 5).
    for (int i = 0; i < 4; ++i) x.w.point(corners[i]->code, c[i].x, c[i].y, elevation);
    x.OptionalPoint(Field<Quad, "extrusion">, n);
}

}  // namespace

bool DecodeSolid(Decoding& x) {
    SolidOrTrace<OdDbSolid>(x, "SOLID");
    return true;
}

bool DecodeTrace(Decoding& x) {
    SolidOrTrace<OdDbTrace>(x, "TRACE");
    return true;
}

}  // namespace dwgio
