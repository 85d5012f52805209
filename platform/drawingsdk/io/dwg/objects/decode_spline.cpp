// SPLINE entities in DWG bit order, written as their DXF groups.
#include "platform/drawingsdk/db/db_spline.h"
#include "platform/drawingsdk/io/dwg/objects/decode_helpers.h"
#include "platform/drawingsdk/io/dwg/objects/decode_state.h"
#include "platform/drawingsdk/io/dwg/objects/kind_codecs.h"
#include "platform/drawingsdk/io/dwg/objects/spline_fields.h"
#include "platform/drawingsdk/io/dwg/objects/table_fields.h"

namespace dwgio {

SplineFields ReadSplineFields(Decoding& x) {
    DwgBitReader& r = x.d();
    std::uint32_t scenario = static_cast<std::uint32_t>(r.BL());
    if (x.atLeast(DwgVersion::R2013)) {
        const std::uint32_t splineFlags = static_cast<std::uint32_t>(r.BL());
        const std::uint32_t knotParameter = static_cast<std::uint32_t>(r.BL());
        if (splineFlags & 1) scenario = 2;
        if (knotParameter == 15) scenario = 1;
    }
    SplineFields s;
    s.degree = r.BL();
    bool weighted = false;
    std::uint32_t fitCount = 0, knotCount = 0, controlCount = 0;
    if (scenario == 2) {
        s.byFitPoints = true;
        s.fitTolerance = r.BD();
        s.startTangent = r.BD3();
        s.endTangent = r.BD3();
        fitCount = static_cast<std::uint32_t>(r.BL());
    } else if (scenario == 1) {
        s.rational = r.B();
        s.closed = r.B();
        s.periodic = r.B();
        s.knotTolerance = r.BD();
        s.controlTolerance = r.BD();
        knotCount = static_cast<std::uint32_t>(r.BL());
        controlCount = static_cast<std::uint32_t>(r.BL());
        weighted = r.B();
    } else {
        Fail("a spline's kind is damaged");
    }
    CheckCount(x, fitCount, 6, CountedIn::DataAndHandles);
    CheckCount(x, knotCount, 2, CountedIn::DataAndHandles);
    CheckCount(x, controlCount, 6, CountedIn::DataAndHandles);
    s.knots.resize(knotCount);
    for (auto& k : s.knots) k = r.BD();
    s.controls.resize(controlCount);
    for (auto& c : s.controls) {
        c = r.BD3();
        if (weighted) s.weights.push_back(r.BD());
    }
    s.fits.resize(fitCount);
    for (auto& f : s.fits) f = r.BD3();
    return s;
}

void WriteSplineGroups(Decoding& x, const SplineFields& s, int flags) {
    DxfGroupWriter& w = x.w;
    w.ascii(100, "AcDbSpline");
    if (s.closed) flags |= 1;
    if (s.periodic) flags |= 2;
    if (s.rational) flags |= 4;
    using S = OdDbSpline;
    w.integer(Field<S, "flags">.code, flags);
    w.integer(Field<S, "degree">.code, s.degree);
    w.integer(72, static_cast<std::int64_t>(s.knots.size()));
    w.integer(73, static_cast<std::int64_t>(s.controls.size()));
    w.integer(74, static_cast<std::int64_t>(s.fits.size()));
    if (!s.byFitPoints) {
        w.real(Field<S, "knot_tolerance">.code, s.knotTolerance);
        w.real(Field<S, "control_point_tolerance">.code, s.controlTolerance);
    } else {
        w.real(Field<S, "fit_tolerance">.code, s.fitTolerance);
        x.OptionalPoint(Field<S, "start_tangent">, s.startTangent);
        x.OptionalPoint(Field<S, "end_tangent">, s.endTangent);
    }
    for (double k : s.knots) w.real(40, k);
    for (double wt : s.weights) w.real(41, wt);
    for (const auto& c : s.controls) w.point(10, c.x, c.y, c.z);
    for (const auto& f : s.fits) w.point(11, f.x, f.y, f.z);
}

bool DecodeSpline(Decoding& x) {
    const SplineFields s = ReadSplineFields(x);
    x.WriteEntityStart("SPLINE");
    WriteSplineGroups(x, s, 8);
    return true;
}

}  // namespace dwgio
