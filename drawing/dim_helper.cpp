/*
 * Turns distances, outlines and areas into text: each measure is scaled by numerator /
 * denominator, twice for an area, and ends in FormatValue. The scale and precision belong to one
 * shared instance, so a change affects every later text.
 */
#include "drawing/dim_helper.h"

#include <algorithm>

#include "foundation/format.h"
#include "platform/drawingsdk/db/db_curve.h"
#include "platform/drawingsdk/db/db_vertex.h"

namespace {
// Precisions beyond what a double holds only add noise; negative ones show no decimals.
constexpr int kMaxDecimals = 30;
}  // namespace

CDimHelper& CDimHelper::Instance() {
    static CDimHelper instance;
    return instance;
}

void CDimHelper::SetScale(int numerator, int denominator) {
    numerator_ = numerator;
    denominator_ = denominator;
}

void CDimHelper::SetPrecision(int decimals) { decimals_ = decimals; }

std::wstring CDimHelper::LengthText(const OdGePoint3d& a, const OdGePoint3d& b) const {
    return FormatValue(a.distanceTo(b) * numerator_ / denominator_);
}

std::wstring CDimHelper::PerimeterText(const std::vector<OdSmartPtr<OdDb2dVertex>>& vertices) const {
    std::vector<OdGePoint3d> points;
    points.reserve(vertices.size());
    // A null vertex counts as a point at the origin; it is not skipped.
    for (const auto& vertex : vertices) points.push_back(vertex ? vertex->position() : OdGePoint3d());
    return PerimeterTextOfPoints(points);
}

std::wstring CDimHelper::PerimeterTextOfPoints(const std::vector<OdGePoint3d>& points) const {
    double sum = 0;
    const size_t n = points.size();
    // The modulo joins the last point to the first. Two points 5 apart give 10, and one point
    // gives 0.
    for (size_t i = 0; i < n; ++i) sum += points[(i + 1) % n].distanceTo(points[i]);
    return FormatValue(numerator_ * sum / denominator_);
}

std::wstring CDimHelper::AreaText(OdSmartPtr<OdDbCurve> curve) const {
    double area = 0;
    if (!curve || curve->getArea(area) != eOk) area = 0;
    curve.release();
    // As doubles, the squared scale cannot overflow an int.
    const double n = numerator_, d = denominator_;
    return FormatValue(n * area * n / d / d);
}

std::wstring CDimHelper::FormatValue(double value) const {
    // Builds the format first: 2 decimals give "%.2f", and -3 is clamped to "%.0f".
    const std::wstring format = FormatWString(L"%%.%df", std::clamp(decimals_, 0, kMaxDecimals));
    return FormatWString(format, value);
}
