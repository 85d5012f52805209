#include <cmath>

#include "platform/drawingsdk/ge/ge_extents.h"

OdGeTol OdGeContext::gTol;
const OdGePoint2d OdGePoint2d::kOrigin;
const OdGePoint3d OdGePoint3d::kOrigin;
const OdGeVector3d OdGeVector3d::kXAxis(1, 0, 0);
const OdGeVector3d OdGeVector3d::kYAxis(0, 1, 0);
const OdGeVector3d OdGeVector3d::kZAxis(0, 0, 1);
const OdGeVector3d OdGeVector3d::kIdentity(1, 1, 1);
const OdGeMatrix3d OdGeMatrix3d::kIdentity;
const OdGeExtents3d OdGeExtents3d::kInvalid;

OdGeMatrix3d OdGeMatrix3d::translation(const OdGeVector3d& v) {
    OdGeMatrix3d m;
    m.entry[0][3] = v.x;
    m.entry[1][3] = v.y;
    m.entry[2][3] = v.z;
    return m;
}

OdGeMatrix3d OdGeMatrix3d::rotation(double angle, const OdGeVector3d& axis, const OdGePoint3d& center) {
    OdGeVector3d a = axis.normal();
    double c = std::cos(angle), s = std::sin(angle), t = 1 - c;
    OdGeMatrix3d r;
    r.entry[0][0] = t * a.x * a.x + c;
    r.entry[0][1] = t * a.x * a.y - s * a.z;
    r.entry[0][2] = t * a.x * a.z + s * a.y;
    r.entry[1][0] = t * a.x * a.y + s * a.z;
    r.entry[1][1] = t * a.y * a.y + c;
    r.entry[1][2] = t * a.y * a.z - s * a.x;
    r.entry[2][0] = t * a.x * a.z - s * a.y;
    r.entry[2][1] = t * a.y * a.z + s * a.x;
    r.entry[2][2] = t * a.z * a.z + c;
    return translation(center.asVector()) * r * translation(-center.asVector());
}

OdGeMatrix3d OdGeMatrix3d::scaling(double factor, const OdGePoint3d& center) {
    return scaling(OdGeVector3d(factor, factor, factor), center);
}

OdGeMatrix3d OdGeMatrix3d::scaling(const OdGeVector3d& f, const OdGePoint3d& center) {
    OdGeMatrix3d s;
    s.entry[0][0] = f.x;
    s.entry[1][1] = f.y;
    s.entry[2][2] = f.z;
    return translation(center.asVector()) * s * translation(-center.asVector());
}

OdGeVector3d odgeArbitraryXAxis(const OdGeVector3d& normal) {
    OdGeVector3d n = normal.normal();
    if (n.isZeroLength()) return OdGeVector3d::kXAxis;
    constexpr double kLimit = 1.0 / 64;
    OdGeVector3d ax = (std::fabs(n.x) < kLimit && std::fabs(n.y) < kLimit) ? OdGeVector3d::kYAxis.crossProduct(n)
                                                                           : OdGeVector3d::kZAxis.crossProduct(n);
    return ax.normal();
}

OdGeMatrix3d OdGeMatrix3d::planeToWorld(const OdGeVector3d& normal) {
    OdGeVector3d n = normal.isZeroLength() ? OdGeVector3d::kZAxis : normal.normal();
    OdGeVector3d ax = odgeArbitraryXAxis(n);
    OdGeVector3d ay = n.crossProduct(ax).normal();
    OdGeMatrix3d m;
    m.entry[0][0] = ax.x;
    m.entry[0][1] = ay.x;
    m.entry[0][2] = n.x;
    m.entry[1][0] = ax.y;
    m.entry[1][1] = ay.y;
    m.entry[1][2] = n.y;
    m.entry[2][0] = ax.z;
    m.entry[2][1] = ay.z;
    m.entry[2][2] = n.z;
    return m;
}

OdGeMatrix3d OdGeMatrix3d::alignCoordSys(const OdGePoint3d& fo, const OdGeVector3d& fx, const OdGeVector3d& fy,
                                         const OdGeVector3d& fz, const OdGePoint3d& to, const OdGeVector3d& tx,
                                         const OdGeVector3d& ty, const OdGeVector3d& tz) {
    OdGeMatrix3d from, into;
    const OdGeVector3d* f[3] = {&fx, &fy, &fz};
    const OdGeVector3d* t[3] = {&tx, &ty, &tz};
    for (int c = 0; c < 3; ++c) {
        from.entry[0][c] = f[c]->x;
        from.entry[1][c] = f[c]->y;
        from.entry[2][c] = f[c]->z;
        into.entry[0][c] = t[c]->x;
        into.entry[1][c] = t[c]->y;
        into.entry[2][c] = t[c]->z;
    }
    from.entry[0][3] = fo.x;
    from.entry[1][3] = fo.y;
    from.entry[2][3] = fo.z;
    into.entry[0][3] = to.x;
    into.entry[1][3] = to.y;
    into.entry[2][3] = to.z;
    return into * from.inverse();
}

OdGeMatrix3d OdGeMatrix3d::operator*(const OdGeMatrix3d& m) const {
    OdGeMatrix3d r;
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) {
            double s = 0;
            for (int k = 0; k < 4; ++k) s += entry[i][k] * m.entry[k][j];
            r.entry[i][j] = s;
        }
    return r;
}

double OdGeMatrix3d::det() const {
    const auto& e = entry;
    return e[0][0] * (e[1][1] * e[2][2] - e[1][2] * e[2][1]) - e[0][1] * (e[1][0] * e[2][2] - e[1][2] * e[2][0]) +
           e[0][2] * (e[1][0] * e[2][1] - e[1][1] * e[2][0]);
}

OdGeMatrix3d OdGeMatrix3d::inverse() const {
    // Gauss-Jordan on the full 4x4 so that projective matrices invert too.
    double a[4][8];
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 8; ++j) a[i][j] = j < 4 ? entry[i][j] : (j - 4 == i ? 1 : 0);
    for (int c = 0; c < 4; ++c) {
        int pivot = c;
        for (int r = c + 1; r < 4; ++r)
            if (std::fabs(a[r][c]) > std::fabs(a[pivot][c])) pivot = r;
        if (std::fabs(a[pivot][c]) < 1e-300) throw OdError(eInvalidInput, OdString(L"matrix cannot be inverted"));
        if (pivot != c)
            for (int j = 0; j < 8; ++j) std::swap(a[c][j], a[pivot][j]);
        double d = a[c][c];
        for (int j = 0; j < 8; ++j) a[c][j] /= d;
        for (int r = 0; r < 4; ++r)
            if (r != c) {
                double f = a[r][c];
                for (int j = 0; j < 8; ++j) a[r][j] -= f * a[c][j];
            }
    }
    OdGeMatrix3d r;
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) r.entry[i][j] = a[i][j + 4];
    return r;
}

bool OdGeMatrix3d::isEqualTo(const OdGeMatrix3d& m, double tol) const {
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            if (std::fabs(entry[i][j] - m.entry[i][j]) > tol) return false;
    return true;
}

double OdGeMatrix3d::scale() const {
    double s = 0;
    for (int c = 0; c < 3; ++c)
        s = std::max(s, std::sqrt(entry[0][c] * entry[0][c] + entry[1][c] * entry[1][c] + entry[2][c] * entry[2][c]));
    return s;
}

OdGePoint3d OdGeMatrix3d::operator*(const OdGePoint3d& p) const {
    double x = entry[0][0] * p.x + entry[0][1] * p.y + entry[0][2] * p.z + entry[0][3];
    double y = entry[1][0] * p.x + entry[1][1] * p.y + entry[1][2] * p.z + entry[1][3];
    double z = entry[2][0] * p.x + entry[2][1] * p.y + entry[2][2] * p.z + entry[2][3];
    double w = entry[3][0] * p.x + entry[3][1] * p.y + entry[3][2] * p.z + entry[3][3];
    if (w != 1 && w != 0) return {x / w, y / w, z / w};
    return {x, y, z};
}

OdGeVector3d OdGeMatrix3d::operator*(const OdGeVector3d& v) const {
    return {entry[0][0] * v.x + entry[0][1] * v.y + entry[0][2] * v.z,
            entry[1][0] * v.x + entry[1][1] * v.y + entry[1][2] * v.z,
            entry[2][0] * v.x + entry[2][1] * v.y + entry[2][2] * v.z};
}

void OdGeExtents3d::expandBy(const OdGeVector3d& v) {
    addPoint(min_ + v);
    addPoint(max_ + v);
}

void OdGeExtents3d::transformBy(const OdGeMatrix3d& m) {
    if (!isValidExtents()) return;
    OdGeExtents3d out;
    for (int i = 0; i < 8; ++i)
        out.addPoint(m * OdGePoint3d(i & 1 ? max_.x : min_.x, i & 2 ? max_.y : min_.y, i & 4 ? max_.z : min_.z));
    *this = out;
}

bool OdGeExtents3d::contains(const OdGePoint3d& p, double tol) const {
    return p.x >= min_.x - tol && p.x <= max_.x + tol && p.y >= min_.y - tol && p.y <= max_.y + tol &&
           p.z >= min_.z - tol && p.z <= max_.z + tol;
}

bool OdGeExtents3d::intersects(const OdGeExtents3d& e) const {
    return isValidExtents() && e.isValidExtents() && min_.x <= e.max_.x && e.min_.x <= max_.x && min_.y <= e.max_.y &&
           e.min_.y <= max_.y && min_.z <= e.max_.z && e.min_.z <= max_.z;
}
