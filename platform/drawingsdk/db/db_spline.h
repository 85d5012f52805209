#pragma once
// Splines: NURBS data (degree, knots, weights, control points) or the fit points a spline was
// drawn through.

#include <cstdint>
#include <vector>

#include "platform/drawingsdk/db/db_curve.h"
#include "platform/drawingsdk/ge/ge_curves.h"

class OdDbSpline : public OdDbCurve {
    ODDB_DECLARE_MEMBERS(OdDbSpline);
    int degree() const { return m_degree; }
    bool isRational() const { return (m_flags & 4) != 0; }
    bool isClosed() const override { return (m_flags & 1) != 0; }
    bool isPeriodic() const { return (m_flags & 2) != 0; }
    const std::vector<double>& knots() const { return m_knots; }
    const std::vector<double>& weights() const { return m_weights; }
    const std::vector<OdGePoint3d>& controlPoints() const { return m_controlPoints; }
    const std::vector<OdGePoint3d>& fitPoints() const { return m_fitPoints; }
    void setNurbsData(int degree, bool rational, bool closed, bool periodic, const std::vector<OdGePoint3d>& points,
                      const std::vector<double>& knots, const std::vector<double>& weights);
    // The NURBS the data describes (built through the fit points when only those are kept);
    // OdError(eInvalidInput) for inconsistent data.
    OdGeNurbCurve3d nurbs() const;
    void getSamplePoints(double chordTolerance, std::vector<OdGePoint3d>& points) const override;

    bool dxfInGroup(int slot, const OdDbDxfGroup& group, OdDbDxfReadContext& context) override;
    void dxfOutGroups(int slot, OdDbDxfFiler& filer) const override;

private:
    OdGeVector3d m_normal = OdGeVector3d::kZAxis, m_startTangent, m_endTangent;
    int16_t m_flags = 8, m_degree = 3;
    double m_knotTol = 1e-10, m_ctrlTol = 1e-10, m_fitTol = 1e-10;
    std::vector<double> m_knots, m_weights;
    std::vector<OdGePoint3d> m_controlPoints, m_fitPoints;
};
