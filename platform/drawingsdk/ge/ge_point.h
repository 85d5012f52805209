#pragma once
// Points and vectors in two and three dimensions.

#include <cmath>

#include "platform/drawingsdk/ge/ge_tol.h"
#include "platform/drawingsdk/rx/od_error.h"

struct OdGeVector2d {
    double x = 0, y = 0;
    OdGeVector2d() = default;
    OdGeVector2d(double xx, double yy) : x(xx), y(yy) {}
    double length() const { return std::hypot(x, y); }
    double angle() const {
        double a = std::atan2(y, x);
        return a < 0 ? a + Oda2PI : a;
    }
    OdGeVector2d normal() const {
        double l = length();
        return l > 0 ? OdGeVector2d(x / l, y / l) : *this;
    }
    OdGeVector2d perpVector() const { return {-y, x}; }
    double dotProduct(const OdGeVector2d& v) const { return x * v.x + y * v.y; }
    double crossProduct(const OdGeVector2d& v) const { return x * v.y - y * v.x; }
    OdGeVector2d operator+(const OdGeVector2d& v) const { return {x + v.x, y + v.y}; }
    OdGeVector2d operator-(const OdGeVector2d& v) const { return {x - v.x, y - v.y}; }
    OdGeVector2d operator*(double s) const { return {x * s, y * s}; }
    OdGeVector2d operator-() const { return {-x, -y}; }
    bool operator==(const OdGeVector2d&) const = default;
};

struct OdGePoint2d {
    double x = 0, y = 0;
    OdGePoint2d() = default;
    OdGePoint2d(double xx, double yy) : x(xx), y(yy) {}
    OdGePoint2d operator+(const OdGeVector2d& v) const { return {x + v.x, y + v.y}; }
    OdGePoint2d operator-(const OdGeVector2d& v) const { return {x - v.x, y - v.y}; }
    OdGeVector2d operator-(const OdGePoint2d& p) const { return {x - p.x, y - p.y}; }
    double distanceTo(const OdGePoint2d& p) const { return std::hypot(x - p.x, y - p.y); }
    bool isEqualTo(const OdGePoint2d& p, const OdGeTol& tol = OdGeContext::gTol) const {
        return distanceTo(p) <= tol.equalPoint;
    }
    bool operator==(const OdGePoint2d&) const = default;
    static const OdGePoint2d kOrigin;
};

struct OdGeVector3d {
    double x = 0, y = 0, z = 0;
    constexpr OdGeVector3d() = default;
    constexpr OdGeVector3d(double xx, double yy, double zz) : x(xx), y(yy), z(zz) {}
    double length() const { return std::sqrt(x * x + y * y + z * z); }
    OdGeVector3d normal() const {
        double l = length();
        return l > 0 ? OdGeVector3d(x / l, y / l, z / l) : *this;
    }
    OdGeVector3d& normalize() {
        *this = normal();
        return *this;
    }
    double dotProduct(const OdGeVector3d& v) const { return x * v.x + y * v.y + z * v.z; }
    OdGeVector3d crossProduct(const OdGeVector3d& v) const {
        return {y * v.z - z * v.y, z * v.x - x * v.z, x * v.y - y * v.x};
    }
    OdGeVector3d operator+(const OdGeVector3d& v) const { return {x + v.x, y + v.y, z + v.z}; }
    OdGeVector3d operator-(const OdGeVector3d& v) const { return {x - v.x, y - v.y, z - v.z}; }
    OdGeVector3d operator*(double s) const { return {x * s, y * s, z * s}; }
    OdGeVector3d operator/(double s) const { return {x / s, y / s, z / s}; }
    OdGeVector3d operator-() const { return {-x, -y, -z}; }
    bool isZeroLength(const OdGeTol& tol = OdGeContext::gTol) const { return length() <= tol.equalVector; }
    bool isEqualTo(const OdGeVector3d& v, const OdGeTol& tol = OdGeContext::gTol) const {
        return (*this - v).length() <= tol.equalVector;
    }
    bool operator==(const OdGeVector3d&) const = default;
    static const OdGeVector3d kXAxis, kYAxis, kZAxis, kIdentity;
};

struct OdGePoint3d {
    double x = 0, y = 0, z = 0;
    OdGePoint3d() = default;
    OdGePoint3d(double xx, double yy, double zz) : x(xx), y(yy), z(zz) {}
    OdGePoint3d operator+(const OdGeVector3d& v) const { return {x + v.x, y + v.y, z + v.z}; }
    OdGePoint3d operator-(const OdGeVector3d& v) const { return {x - v.x, y - v.y, z - v.z}; }
    OdGeVector3d operator-(const OdGePoint3d& p) const { return {x - p.x, y - p.y, z - p.z}; }
    OdGeVector3d asVector() const { return {x, y, z}; }
    OdGePoint2d convert2d() const { return {x, y}; }
    double distanceTo(const OdGePoint3d& p) const { return (*this - p).length(); }
    bool isEqualTo(const OdGePoint3d& p, const OdGeTol& tol = OdGeContext::gTol) const {
        return distanceTo(p) <= tol.equalPoint;
    }
    bool operator==(const OdGePoint3d&) const = default;
    static const OdGePoint3d kOrigin;
};
