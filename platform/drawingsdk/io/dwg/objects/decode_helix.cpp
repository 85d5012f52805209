// HELIX entities in DWG bit order, written as their DXF groups: a spline followed by the
// helix's own fields.
#include "platform/drawingsdk/io/common/dwg_read_error.h"
#include "platform/drawingsdk/io/dwg/objects/decode_helpers.h"
#include "platform/drawingsdk/io/dwg/objects/decode_state.h"
#include "platform/drawingsdk/io/dwg/objects/kind_codecs.h"
#include "platform/drawingsdk/io/dwg/objects/spline_fields.h"

namespace dwgio {

bool DecodeHelix(Decoding& x) {
    const SplineFields spline = ReadSplineFields(x);
    DwgBitReader& r = x.d();
    const std::int32_t major = r.BL(), maintenance = r.BL();
    const DwgPoint3 axisBase = r.BD3(), start = r.BD3(), axis = r.BD3();
    const double radius = r.BD(), turns = r.BD(), turnHeight = r.BD();
    const bool handedness = r.B();
    const std::uint8_t constrain = r.RC();
    if (r.remaining() != 0) Fail("a helix does not end where its fields do");

    x.WriteEntityStart("HELIX");
    // Unlike a spline's, a helix's DXF flags never say planar, a flag DWG does not keep.
    WriteSplineGroups(x, spline, 0);
    DxfGroupWriter& w = x.w;
    w.ascii(100, "AcDbHelix");
    w.integer(90, major);
    w.integer(91, maintenance);
    WritePoint(w, 10, axisBase);
    WritePoint(w, 11, start);
    WritePoint(w, 12, axis);
    w.real(40, radius);
    w.real(41, turns);
    w.real(42, turnHeight);
    w.integer(290, handedness ? 1 : 0);
    w.integer(280, constrain);
    return true;
}

}  // namespace dwgio
