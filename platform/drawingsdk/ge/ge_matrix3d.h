#pragma once
// Affine transforms of 3D space as 4x4 matrices acting on column vectors.

#include "platform/drawingsdk/ge/ge_point.h"

class OdGeMatrix3d {
public:
    double entry[4][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}};

    static const OdGeMatrix3d kIdentity;
    static OdGeMatrix3d translation(const OdGeVector3d& v);
    static OdGeMatrix3d rotation(double angle, const OdGeVector3d& axis,
                                 const OdGePoint3d& center = OdGePoint3d::kOrigin);
    static OdGeMatrix3d scaling(double factor, const OdGePoint3d& center = OdGePoint3d::kOrigin);
    static OdGeMatrix3d scaling(const OdGeVector3d& factors, const OdGePoint3d& center = OdGePoint3d::kOrigin);
    // From an entity's object coordinate system (its extrusion direction) to world coordinates.
    static OdGeMatrix3d planeToWorld(const OdGeVector3d& normal);
    static OdGeMatrix3d alignCoordSys(const OdGePoint3d& fromOrigin, const OdGeVector3d& fromX,
                                      const OdGeVector3d& fromY, const OdGeVector3d& fromZ, const OdGePoint3d& toOrigin,
                                      const OdGeVector3d& toX, const OdGeVector3d& toY, const OdGeVector3d& toZ);

    OdGeMatrix3d operator*(const OdGeMatrix3d& m) const;
    OdGeMatrix3d& preMultBy(const OdGeMatrix3d& m) {
        *this = m * *this;
        return *this;
    }
    OdGeMatrix3d& postMultBy(const OdGeMatrix3d& m) {
        *this = *this * m;
        return *this;
    }
    OdGeMatrix3d inverse() const;
    double det() const;
    bool isEqualTo(const OdGeMatrix3d& m, double tol = 1e-10) const;
    OdGeVector3d translationPart() const { return {entry[0][3], entry[1][3], entry[2][3]}; }
    double scale() const;

    OdGePoint3d operator*(const OdGePoint3d& p) const;
    OdGeVector3d operator*(const OdGeVector3d& v) const;
};

// The X axis of an object coordinate system with the given extrusion direction.
OdGeVector3d odgeArbitraryXAxis(const OdGeVector3d& normal);
