#pragma once
// Tolerances for geometric comparisons.

struct OdGeTol {
    double equalPoint = 1e-10;
    double equalVector = 1e-10;
    OdGeTol() = default;
    OdGeTol(double point, double vector) : equalPoint(point), equalVector(vector) {}
};

struct OdGeContext {
    static OdGeTol gTol;
    static constexpr double gZeroTol = 1e-12;
};

constexpr double OdaPI = 3.14159265358979323846;
constexpr double Oda2PI = 2 * OdaPI;
constexpr double OdaPI2 = OdaPI / 2;
