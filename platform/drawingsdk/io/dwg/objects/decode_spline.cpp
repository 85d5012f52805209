// SPLINE entities in DWG bit order, written as their DXF groups.
#include "platform/drawingsdk/db/db_spline.h"
#include "platform/drawingsdk/io/dwg/objects/decode_state.h"
#include "platform/drawingsdk/io/dwg/objects/decode_helpers.h"
#include "platform/drawingsdk/io/dwg/objects/kind_codecs.h"
#include "platform/drawingsdk/io/dwg/objects/table_fields.h"

namespace dwgio {

bool DecodeSpline(Decoding& x) {
    DwgBitReader& r = x.d();
    std::uint32_t scenario = static_cast<std::uint32_t>(r.BL());
    std::uint32_t splineFlags = 0;
    if (x.atLeast(DwgVersion::R2013)) {
        splineFlags = static_cast<std::uint32_t>(r.BL());
        const std::uint32_t knotParameter = static_cast<std::uint32_t>(r.BL());
        if (splineFlags & 1) scenario = 2;
        if (knotParameter == 15) scenario = 1;
    }
    const int degree = r.BL();
    bool rational = false, closed = false, periodic = false, weighted = false;
    double fitTolerance = 0, knotTolerance = 0, controlTolerance = 0;
    DwgPoint3 startTangent, endTangent;
    std::uint32_t fitCount = 0, knotCount = 0, controlCount = 0;
    if (scenario == 2) {
        fitTolerance = r.BD();
        startTangent = r.BD3();
        endTangent = r.BD3();
        fitCount = static_cast<std::uint32_t>(r.BL());
    } else if (scenario == 1) {
        rational = r.B();
        closed = r.B();
        periodic = r.B();
        knotTolerance = r.BD();
        controlTolerance = r.BD();
        knotCount = static_cast<std::uint32_t>(r.BL());
        controlCount = static_cast<std::uint32_t>(r.BL());
        weighted = r.B();
    } else {
        Fail("a spline's kind is damaged");
    }
    CheckCount(x, fitCount, 6, CountedIn::DataAndHandles);
    CheckCount(x, knotCount, 2, CountedIn::DataAndHandles);
    CheckCount(x, controlCount, 6, CountedIn::DataAndHandles);
    std::vector<double> knots(knotCount), weights;
    for (auto& k : knots) k = r.BD();
    std::vector<DwgPoint3> controls(controlCount), fits(fitCount);
    for (auto& c : controls) {
        c = r.BD3();
        if (weighted) weights.push_back(r.BD());
    }
    for (auto& f : fits) f = r.BD3();

    x.WriteEntityStart("SPLINE");
    DxfGroupWriter& w = x.w;
    w.ascii(100, "AcDbSpline");
    int flags = 8;
    if (closed) flags |= 1;
    if (periodic) flags |= 2;
    if (rational) flags |= 4;
    using S = OdDbSpline;
    w.integer(Field<S, "flags">.code, flags);
    w.integer(Field<S, "degree">.code, degree);
    w.integer(72, knotCount);
    w.integer(73, controlCount);
    w.integer(74, fitCount);
    if (scenario == 1) {
        w.real(Field<S, "knot_tolerance">.code, knotTolerance);
        w.real(Field<S, "control_point_tolerance">.code, controlTolerance);
    } else {
        w.real(Field<S, "fit_tolerance">.code, fitTolerance);
        x.OptionalPoint(Field<S, "start_tangent">, startTangent);
        x.OptionalPoint(Field<S, "end_tangent">, endTangent);
    }
    for (double k : knots) w.real(40, k);
    for (double wt : weights) w.real(41, wt);
    for (const auto& c : controls) w.point(10, c.x, c.y, c.z);
    for (const auto& f : fits) w.point(11, f.x, f.y, f.z);
    return true;
}

}  // namespace dwgio
