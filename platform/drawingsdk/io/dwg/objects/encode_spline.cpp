// SPLINE entities in DWG bit order, taken from their DXF groups.
#include "platform/drawingsdk/db/db_spline.h"
#include "platform/drawingsdk/io/dwg/objects/encode_helpers.h"
#include "platform/drawingsdk/io/dwg/objects/encode_state.h"
#include "platform/drawingsdk/io/dwg/objects/kind_codecs.h"
#include "platform/drawingsdk/io/dwg/objects/spline_fields.h"
#include "platform/drawingsdk/io/dwg/objects/table_fields.h"

namespace dwgio {

// Writes a spline in one of two forms: by fit data (tolerance, end tangents, fit points) or by
// control data (flags, tolerances, knots, control points and perhaps weights). The first number
// written tells the reader which form follows, so it and the branch below must both come from
// byFit. EncodeSpline passes in the AcDbSpline groups and returns its type unchanged, as no input
// is refused here.
void EncodeSplineFields(Encoding& x, const GroupView& s) {
    DwgBitWriter& w = x.d();
    using S = OdDbSpline;
    const int flags = static_cast<int>(s.Int(Field<S, "flags">));
    const int degree = static_cast<int>(s.Int(Field<S, "degree">));
    const auto knots = s.All(40), weights = s.All(41), controls = s.All(10), fits = s.All(11);
    // A spline drawn through fit points is kept by them, as CAD programs save it: its control
    // points were built from them and are built again on reading.
    const bool fitSpline = !fits.empty() && degree == 3 && weights.empty() && (flags & 3) == 0;
    // Without control points only the fit form is left, whatever the degree, weights or flags; if
    // there are no fit points either, it writes a count of 0.
    const bool byFit = fitSpline || controls.empty();
    w.BL(byFit ? 2 : 1);
    if (x.atLeast(DwgVersion::R2013)) {
        w.BL(byFit ? 1 : 0);
        w.BL(byFit ? 0 : 15);
    }
    w.BL(degree);
    auto pointAt = [](const CapturedGroup* g) {
        const CapturedGroup* y = g + 1;
        const CapturedGroup* z = g + 2;
        return DwgPoint3{g->real, y->code == g->code + 10 ? y->real : 0, z->code == g->code + 20 ? z->real : 0};
    };
    if (byFit) {
        w.BD(s.Real(Field<S, "fit_tolerance">));
        w.BD3(s.Point(Field<S, "start_tangent">));
        w.BD3(s.Point(Field<S, "end_tangent">));
        w.BL(static_cast<std::int32_t>(fits.size()));
        for (const CapturedGroup* f : fits) w.BD3(pointAt(f));
        return;
    }
    // Weights count only when each control point has one: 5 weights for 6 points are all dropped.
    const bool weighted = !weights.empty() && weights.size() == controls.size();
    // The rational bit goes first, then closed, then periodic: flags of 5 give true, true, false.
    w.B((flags & 4) != 0);
    w.B((flags & 1) != 0);
    w.B((flags & 2) != 0);
    w.BD(s.Real(Field<S, "knot_tolerance">));
    w.BD(s.Real(Field<S, "control_point_tolerance">));
    w.BL(static_cast<std::int32_t>(knots.size()));
    w.BL(static_cast<std::int32_t>(controls.size()));
    w.B(weighted);
    for (const CapturedGroup* k : knots) w.BD(k->real);
    for (std::size_t i = 0; i < controls.size(); ++i) {
        w.BD3(pointAt(controls[i]));
        if (weighted) w.BD(weights[i]->real);
    }
}

std::uint16_t EncodeSpline(Encoding& x, std::uint16_t type) {
    EncodeSplineFields(x, x.g.Subclass("AcDbSpline"));
    return type;
}

}  // namespace dwgio
