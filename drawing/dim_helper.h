#pragma once
// Measure texts: lengths, perimeters and areas in real units (a drawing unit measures
// numerator / denominator real units), with a set number of decimals. Used on the UI thread.

#include <string>
#include <vector>

#include "platform/drawingsdk/db/db_curve.h"
#include "platform/drawingsdk/db/db_vertex.h"
#include "platform/drawingsdk/ge/ge_point.h"

class CDimHelper {
public:
    virtual ~CDimHelper() = default;
    static CDimHelper& Instance();

    void SetScale(int numerator, int denominator);
    void SetPrecision(int decimals);
    int GetNumerator() const { return numerator_; }
    int GetDenominator() const { return denominator_; }
    int GetPrecision() const { return decimals_; }

    std::wstring LengthText(const OdGePoint3d& a, const OdGePoint3d& b) const;
    // The closed outline through the vertices' positions (the last one joined to the first).
    std::wstring PerimeterText(const std::vector<OdSmartPtr<OdDb2dVertex>>& vertices) const;
    std::wstring PerimeterTextOfPoints(const std::vector<OdGePoint3d>& points) const;
    // The curve's area scaled as an area; a curve without an area measures 0.
    std::wstring AreaText(OdSmartPtr<OdDbCurve> curve) const;
    std::wstring FormatValue(double value) const;

private:
    int numerator_ = 1;
    int denominator_ = 1;
    int decimals_ = 2;
};
