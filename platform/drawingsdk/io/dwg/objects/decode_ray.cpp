// RAY and XLINE entities in DWG bit order, written as their DXF groups.
#include "platform/drawingsdk/db/db_ray.h"
#include "platform/drawingsdk/io/dwg/objects/decode_state.h"
#include "platform/drawingsdk/io/dwg/objects/decode_helpers.h"
#include "platform/drawingsdk/io/dwg/objects/kind_codecs.h"
#include "platform/drawingsdk/io/dwg/objects/table_fields.h"

namespace dwgio {
namespace {

// Reads a point and a vector, then writes them after the entity's start and subclass marker. One
// template serves both entities: the type argument picks the class whose field table gives the
// group codes, and the caller passes the DXF name and marker.
template <class Line>
void RayOrXline(Decoding& x, const char* type, const char* marker) {
    DwgBitReader& r = x.d();
    // The vector goes out as read; its length is not adjusted.
    const DwgPoint3 p = r.BD3(), v = r.BD3();
    x.WriteEntityStart(type);
    x.w.ascii(100, marker);
    WritePoint(x.w, Field<Line, "start">.code, p);
    WritePoint(x.w, Field<Line, "unit_vector">.code, v);
}

}  // namespace

bool DecodeRay(Decoding& x) {
    RayOrXline<OdDbRay>(x, "RAY", "AcDbRay");
    return true;
}

bool DecodeXline(Decoding& x) {
    RayOrXline<OdDbXline>(x, "XLINE", "AcDbXline");
    return true;
}

}  // namespace dwgio
