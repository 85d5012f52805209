// ELLIPSE entities in DWG bit order, written as their DXF groups.
#include "platform/drawingsdk/db/db_ellipse.h"
#include "platform/drawingsdk/io/dwg/objects/decode_state.h"
#include "platform/drawingsdk/io/dwg/objects/decode_helpers.h"
#include "platform/drawingsdk/io/dwg/objects/kind_codecs.h"
#include "platform/drawingsdk/io/dwg/objects/table_fields.h"

namespace dwgio {

// Reads an ellipse's center, major axis, normal, ratio and two parameters in file order, then
// writes them as DXF groups.
bool DecodeEllipse(Decoding& x) {
    DwgBitReader& r = x.d();
    const DwgPoint3 c = r.BD3(), major = r.BD3(), n = r.BD3();
    const double ratio = r.BD(), start = r.BD(), end = r.BD();
    x.WriteEntityStart("ELLIPSE");
    x.w.ascii(100, "AcDbEllipse");
    WritePoint(x.w, Field<OdDbEllipse, "center">.code, c);
    WritePoint(x.w, Field<OdDbEllipse, "major_axis">.code, major);
    x.OptionalPoint(Field<OdDbEllipse, "extrusion">, n);
    x.w.real(Field<OdDbEllipse, "ratio">.code, ratio);
    // The parameters are not angles in degrees: DXF keeps them in radians as the file does, so a
    // full ellipse runs from 0 to about 6.283.
    x.w.real(Field<OdDbEllipse, "start_param">.code, start);
    x.w.real(Field<OdDbEllipse, "end_param">.code, end);
    return true;
}

}  // namespace dwgio
