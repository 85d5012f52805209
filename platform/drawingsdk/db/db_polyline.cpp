/*
 * Stores a polyline as a list of 2D points and a parallel list of widths, bulges and ids that
 * stays empty until a vertex needs it. Editing and DXF reading keep that second list either empty
 * or exactly as long as the first. Output, area, extents and sampling read both lists, taking an
 * empty one as all zeros. Geometry is worked out in the polyline's own plane, then lifted to world
 * space with the elevation and normal from the rare values.
 */
#include "platform/drawingsdk/db/db_polyline.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "platform/drawingsdk/db/db_ocs.h"
#include "platform/drawingsdk/ge/ge_curves.h"
#include "platform/drawingsdk/rx/rx_class.h"

ODDB_DEFINE_MEMBERS(OdDbPolyline, OdDbCurve, L"LWPOLYLINE")

namespace {
constexpr std::array<double, 3> kZ{0, 0, 1};
constexpr uint8_t kOpt = kFieldOptional;

// What a vertex holds when nothing is said of it (a negative zero is kept as given).
bool isUnset(double value) { return value == 0 && !std::signbit(value); }
}  // namespace

const OdDbClassFields& OdDbPolyline::classFields() {
    // Vertices are missing from this table because their groups repeat; dxfInGroup and
    // dxfOutGroups handle them.
    static const OdDbClassFields fields =
        OdDbClassFields::derive(&OdDbCurve::classFields(), "LWPOLYLINE",
                                {{"AcDbPolyline",
                                  {ODDB_FIELD(OdDbPolyline, m_flags, "flags", 70, kInt16),
                                   ODDB_RARE_FIELD(constantWidth, "const_width", 43, kDouble, {}, kOpt),
                                   ODDB_RARE_FIELD(elevation, "elevation", 38, kDouble, {}, kOpt),
                                   ODDB_RARE_FIELD(thickness, "thickness", 39, kDouble, {}, kOpt),
                                   ODDB_RARE_FIELD(normal, "extrusion", 210, kVector3d, kZ, kOpt)}}});
    return fields;
}

OdDbPolyline::Vertex OdDbPolyline::vertexAt(unsigned index) const {
    Vertex v;
    // A bad index throws here, which also covers the unchecked lookup in the shape list below,
    // since that list has one entry per point.
    v.point = m_points.at(index);
    if (!m_shapes.empty()) {
        const Shape& s = m_shapes[index];
        v.startWidth = s.startWidth;
        v.endWidth = s.endWidth;
        v.bulge = s.bulge;
        v.id = s.id;
    }
    return v;
}

OdDbPolyline::Shape& OdDbPolyline::shapeForWrite(size_t index) {
    // The first use gives every existing point a zero shape, so the point itself must be in the
    // list before this is called.
    if (m_shapes.empty()) m_shapes.resize(m_points.size());
    return m_shapes[index];
}

void OdDbPolyline::addVertexAt(unsigned index, const OdGePoint2d& point, double bulge, double startWidth,
                               double endWidth) {
    assertWriteEnabled();
    Shape shape;
    shape.bulge = bulge;
    // A negative width, such as the default -1, is stored as 0.
    shape.startWidth = startWidth < 0 ? 0 : startWidth;
    shape.endWidth = endWidth < 0 ? 0 : endWidth;
    // An index past the end appends.
    if (index > m_points.size()) index = static_cast<unsigned>(m_points.size());
    m_points.insert(m_points.begin() + index, point);
    // Plain vertices never create the shape list. Once it exists, though, even a plain vertex
    // needs an entry, or later shapes would slide onto the wrong points.
    if (m_shapes.empty() && isUnset(shape.bulge) && isUnset(shape.startWidth) && isUnset(shape.endWidth)) return;
    if (m_shapes.empty()) {
        // The point is already inserted, so the new list covers it: adding a bulged vertex at
        // index 1 to three plain points gives four shapes with slot 1 filled.
        shapeForWrite(index) = shape;
    } else {
        m_shapes.insert(m_shapes.begin() + index, shape);
    }
}

void OdDbPolyline::setBulgeAt(unsigned index, double bulge) {
    assertWriteEnabled();
    // Checked here because shapeForWrite does not check its index.
    if (index >= m_points.size()) throw std::out_of_range("OdDbPolyline::setBulgeAt");
    if (!isUnset(bulge) || !m_shapes.empty()) shapeForWrite(index).bulge = bulge;
}

// Group 10 starts a vertex and the other vertex groups apply to the latest one, so 10, 20 and 42
// with values 2, 20 and 1 give the point (2, 20) with bulge 1. Before any group 10, those others
// return false.
bool OdDbPolyline::dxfInGroup(int slot, const OdDbDxfGroup& g, OdDbDxfReadContext& context) {
    switch (g.code) {
        case 90:
            // The count follows from the vertices; it only sizes the list (within reason: files lie).
            if (m_points.empty() && g.integer > 0)
                m_points.reserve(static_cast<size_t>(std::min<int64_t>(g.integer, 4096)));
            return true;
        case 10:
            m_points.emplace_back(g.real, 0.0);
            // Keeps one shape per point once the list exists.
            if (!m_shapes.empty()) m_shapes.emplace_back();
            return true;
        case 20:
            if (m_points.empty()) return false;
            m_points.back().y = g.real;
            return true;
        case 40:
        case 41:
        case 42:
        case 91: {
            if (m_points.empty()) return false;
            // The id is narrowed to 32 bits before the test, just as it is when stored.
            const bool unset = g.code == 91 ? static_cast<int32_t>(g.integer) == 0 : isUnset(g.real);
            // A zero is already what an empty list means, so the group is accepted without
            // allocating anything.
            if (unset && m_shapes.empty()) return true;
            Shape& s = shapeForWrite(m_points.size() - 1);
            if (g.code == 40)
                s.startWidth = g.real;
            else if (g.code == 41)
                s.endWidth = g.real;
            else if (g.code == 42)
                s.bulge = g.real;
            else
                s.id = static_cast<int32_t>(g.integer);
            return true;
        }
        default: return OdDbCurve::dxfInGroup(slot, g, context);
    }
}

void OdDbPolyline::dxfOutGroups(int slot, OdDbDxfFiler& filer) const {
    OdDbCurve::dxfOutGroups(slot, filer);
    // The base call writes the table's fields first; the vertices follow them, in this slot alone.
    if (slot != 2) return;
    filer.wrInt32(90, static_cast<int32_t>(m_points.size()));
    for (unsigned i = 0; i < m_points.size(); ++i) {
        const Vertex v = vertexAt(i);
        filer.wrDouble(10, v.point.x);
        filer.wrDouble(20, v.point.y);
        // The widths go out as a pair when either is not zero. Values left out read back as zero.
        if (v.startWidth != 0 || v.endWidth != 0) {
            filer.wrDouble(40, v.startWidth);
            filer.wrDouble(41, v.endWidth);
        }
        if (v.bulge != 0) filer.wrDouble(42, v.bulge);
        if (v.id != 0 && filer.dwgVersion() >= OdDb::vAC24) filer.wrInt32(91, v.id);
    }
}

OdResult OdDbPolyline::getArea(double& area) const {
    if (m_points.size() < 2) return eNotApplicable;
    std::vector<OdGePoint2d> points(m_points.begin(), m_points.end());
    std::vector<double> bulges(m_points.size(), 0.0);
    // With no shapes the loop does not run and the bulges stay zero.
    for (size_t i = 0; i < m_shapes.size(); ++i) bulges[i] = m_shapes[i].bulge;
    area = odgeBulgePolylineArea(points, bulges, isClosed());
    return eOk;
}

// A bulged segment reaches past its vertices: from (2, 20) to (4, 20) with bulge 1 it dips to y
// 19. A single bulge, or an empty polyline, therefore hands the work to the base class.
OdResult OdDbPolyline::getGeomExtents(OdGeExtents3d& extents) const {
    // Straight segments only: the vertices are the whole sample, so skip building it.
    if (m_points.empty() ||
        std::any_of(m_shapes.begin(), m_shapes.end(), [](const Shape& shape) { return shape.bulge != 0; }))
        return OdDbCurve::getGeomExtents(extents);
    const OdDbRareValues& rare = rareValues();
    bool identity = odDbIsIdentityNormal(rare.normal);
    OdGeMatrix3d toWorld = identity ? OdGeMatrix3d() : OdGeMatrix3d::planeToWorld(rare.normal);
    OdGeExtents3d e;
    for (const OdGePoint2d& p : m_points) {
        OdGePoint3d q(p.x, p.y, rare.elevation);
        e.addPoint(identity ? q : toWorld * q);
    }
    extents = e;
    return eOk;
}

OdResult OdDbPolyline::getGeomExtentsTransformed(const OdGeMatrix3d& xform, OdGeExtents3d& extents) const {
    if (m_points.empty()) return eNotApplicable;
    const OdDbRareValues& rare = rareValues();
    // The right-hand matrix acts first: plane to world, then the caller's transform.
    const OdGeMatrix3d toWorld = xform * OdGeMatrix3d::planeToWorld(rare.normal);
    OdGeExtents3d e;
    const size_t n = m_points.size();
    for (size_t i = 0; i < n; ++i) {
        const OdGePoint2d& p = m_points[i];
        e.addPoint(toWorld * OdGePoint3d(p.x, p.y, rare.elevation));
        // The last vertex of an open polyline has no segment leaving it, so any bulge stored there
        // is ignored.
        if (i + 1 == n && !isClosed()) break;
        OdGeBulgeArc arc;
        // The size test skips arcs when there are no shapes, and the modulo joins the last vertex
        // to the first on a closed polyline.
        if (i < m_shapes.size() && odgeBulgeToArc(p, m_points[(i + 1) % n], m_shapes[i].bulge, arc))
            e.addExt(OdGeCircArc3d(OdGePoint3d(arc.center.x, arc.center.y, rare.elevation), OdGeVector3d::kZAxis,
                                   OdGeVector3d::kXAxis, arc.radius, arc.startAngle, arc.endAngle)
                         .extentsAfter(toWorld));
    }
    extents = e;
    return eOk;
}

// Samples are appended; points already in the list stay.
void OdDbPolyline::getSamplePoints(double tol, std::vector<OdGePoint3d>& points) const {
    if (m_points.empty()) return;
    double size = 0;
    // The largest absolute coordinate serves as the size from which the sampling tolerance is
    // derived.
    for (const OdGePoint2d& p : m_points) size = std::max({size, std::fabs(p.x), std::fabs(p.y)});
    double t = sampleTolerance(tol, size);
    std::vector<OdGePoint2d> flat{m_points.front()};
    size_t n = m_points.size();
    // The early return for an empty polyline keeps n - 1 from wrapping round.
    size_t segments = isClosed() ? n : n - 1;
    for (size_t i = 0; i < segments; ++i) {
        const double bulge = m_shapes.empty() ? 0 : m_shapes[i].bulge;
        odgeAppendBulgeSegment(m_points[i], m_points[(i + 1) % n], bulge, t, flat);
    }
    if (isClosed() && flat.size() > 1) flat.pop_back();  // the start point again
    const OdDbRareValues& rare = rareValues();
    bool identity = odDbIsIdentityNormal(rare.normal);
    OdGeMatrix3d toWorld = identity ? OdGeMatrix3d() : OdGeMatrix3d::planeToWorld(rare.normal);
    for (const auto& p : flat) {
        OdGePoint3d q(p.x, p.y, rare.elevation);
        points.push_back(identity ? q : toWorld * q);
    }
}
