/*
 * Stores splines as NURBS data, as fit points or as both, and turns them into a curve for
 * sampling. Knots, weights and points are repeated DXF groups, gathered one by one in dxfInGroup
 * and written back by dxfOutGroups. nurbs() builds the curve, preferring control points to fit
 * points, and getSamplePoints falls back to the plain polygon when no curve can be made.
 */
#include "platform/drawingsdk/db/db_spline.h"

#include <algorithm>
#include <cmath>

#include "platform/drawingsdk/ge/ge_fit_curve.h"
#include "platform/drawingsdk/rx/rx_class.h"

ODDB_DEFINE_MEMBERS(OdDbSpline, OdDbCurve, L"SPLINE")

namespace {
constexpr std::array<double, 3> kZ{0, 0, 1};
constexpr uint8_t kOpt = kFieldOptional;
}  // namespace

const OdDbClassFields& OdDbSpline::classFields() {
    // The optional tolerances default to 1e-10, the same as the members' initial values.
    static const OdDbClassFields fields = OdDbClassFields::derive(
        &OdDbCurve::classFields(), "SPLINE",
        {{"AcDbSpline",
          {ODDB_FIELD(OdDbSpline, m_normal, "extrusion", 210, kVector3d, kZ, kOpt),
           ODDB_FIELD(OdDbSpline, m_flags, "flags", 70, kInt16), ODDB_FIELD(OdDbSpline, m_degree, "degree", 71, kInt16),
           ODDB_FIELD(OdDbSpline, m_knotTol, "knot_tolerance", 42, kDouble, {1e-10, 0, 0}, kOpt),
           ODDB_FIELD(OdDbSpline, m_ctrlTol, "control_point_tolerance", 43, kDouble, {1e-10, 0, 0}, kOpt),
           ODDB_FIELD(OdDbSpline, m_fitTol, "fit_tolerance", 44, kDouble, {1e-10, 0, 0}, kOpt),
           ODDB_FIELD(OdDbSpline, m_startTangent, "start_tangent", 12, kVector3d, {}, kOpt),
           ODDB_FIELD(OdDbSpline, m_endTangent, "end_tangent", 13, kVector3d, {}, kOpt)}}});
    return fields;
}

bool OdDbSpline::dxfInGroup(int slot, const OdDbDxfGroup& g, OdDbDxfReadContext& context) {
    switch (g.code) {
        case 72:
        case 73:
        case 74: return true;  // counts follow from the lists
        // Each 40 adds one knot and each 41 one weight, so the order in the file is the order in
        // the list.
        case 40: m_knots.push_back(g.real); return true;
        case 41: m_weights.push_back(g.real); return true;
        case 10:
        // The codes 10, 20 and 30 carry x, y and z of one control point; 11, 21 and 31 do the same
        // for a fit point.
        case 20:
        case 30: return odDbReadRepeatedPoint(m_controlPoints, 10, g);
        case 11:
        case 21:
        case 31: return odDbReadRepeatedPoint(m_fitPoints, 11, g);
        default: return OdDbCurve::dxfInGroup(slot, g, context);
    }
}

void OdDbSpline::dxfOutGroups(int slot, OdDbDxfFiler& filer) const {
    OdDbCurve::dxfOutGroups(slot, filer);
    // The filer passes through here for each subclass slot; without this test the lists would be
    // written under the other subclasses too.
    if (slot != 2) return;
    // The three counts come before the lists and are taken from them, since reading drops the
    // stored ones.
    filer.wrInt16(72, static_cast<int16_t>(m_knots.size()));
    filer.wrInt16(73, static_cast<int16_t>(m_controlPoints.size()));
    filer.wrInt16(74, static_cast<int16_t>(m_fitPoints.size()));
    for (double k : m_knots) filer.wrDouble(40, k);
    for (double w : m_weights) filer.wrDouble(41, w);
    for (const auto& p : m_controlPoints) filer.wrPoint3d(10, p);
    for (const auto& p : m_fitPoints) filer.wrPoint3d(11, p);
}

void OdDbSpline::setNurbsData(int degree, bool rational, bool closed, bool periodic,
                              const std::vector<OdGePoint3d>& points, const std::vector<double>& knots,
                              const std::vector<double>& weights) {
    assertWriteEnabled();
    m_degree = static_cast<int16_t>(degree);
    // Bit 8 is always set, with 1 for closed, 2 for periodic and 4 for rational: a closed rational
    // spline gets 8 + 1 + 4 = 13.
    m_flags = static_cast<int16_t>(8 | (closed ? 1 : 0) | (periodic ? 2 : 0) | (rational ? 4 : 0));
    m_controlPoints = points;
    m_knots = knots;
    // Weights passed for a non-rational spline are dropped, so the list agrees with the flag.
    m_weights = rational ? weights : std::vector<double>();
}

OdGeNurbCurve3d OdDbSpline::nurbs() const {
    // Drawings may keep only the fit points of a spline drawn through them.
    if (m_controlPoints.empty()) return odgeFitPointCurve(m_fitPoints, m_startTangent, m_endTangent, isClosed());
    // Weights count only when there is one for each control point; otherwise the curve is built
    // without them.
    std::vector<double> w = m_weights.size() == m_controlPoints.size() ? m_weights : std::vector<double>();
    return OdGeNurbCurve3d(m_degree, m_knots, m_controlPoints, w);
}

void OdDbSpline::getSamplePoints(double tol, std::vector<OdGePoint3d>& points) const {
    // The same choice as in nurbs(), so the size and the fallback polygon come from the points
    // that define the curve.
    const std::vector<OdGePoint3d>& defining = m_controlPoints.empty() ? m_fitPoints : m_controlPoints;
    try {
        const OdGeNurbCurve3d curve = nurbs();
        if (curve.numControlPoints() > 0) {
            double size = 0;
            // The largest coordinate magnitude: points (3, -40, 0) and (10, 5, 0) give 40. It
            // measures distance from the origin, not the spline's length.
            for (const auto& p : defining) size = std::max({size, std::fabs(p.x), std::fabs(p.y), std::fabs(p.z)});
            curve.appendSamplePoints(sampleTolerance(tol, size), points);
            // Leaves only when a curve was sampled; a curve without control points goes on to the
            // polygon, as a thrown OdError does.
            return;
        }
    } catch (const OdError&) {}
    // Inconsistent spline data: the defining polygon is the best picture there is.
    points.insert(points.end(), defining.begin(), defining.end());
}
