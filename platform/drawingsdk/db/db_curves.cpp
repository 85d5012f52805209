#include "platform/drawingsdk/db/db_curves.h"

#include <algorithm>
#include <cmath>

#include "platform/drawingsdk/db/db_database.h"
#include "platform/drawingsdk/db/db_symbol_tables.h"
#include "platform/drawingsdk/ge/ge_fit_curve.h"
#include "platform/drawingsdk/rx/rx_class.h"

ODRX_NO_CONS_DEFINE_MEMBERS(OdDbCurve, OdDbEntity)
ODDB_DEFINE_MEMBERS(OdDbLine, OdDbCurve, L"LINE")
ODDB_DEFINE_MEMBERS(OdDbRay, OdDbCurve, L"RAY")
ODDB_DEFINE_MEMBERS(OdDbXline, OdDbRay, L"XLINE")
ODDB_DEFINE_MEMBERS(OdDbCircle, OdDbCurve, L"CIRCLE")
ODDB_DEFINE_MEMBERS(OdDbArc, OdDbCircle, L"ARC")
ODDB_DEFINE_MEMBERS(OdDbEllipse, OdDbCurve, L"ELLIPSE")
ODDB_DEFINE_MEMBERS(OdDbPolyline, OdDbCurve, L"LWPOLYLINE")
ODRX_NO_CONS_DEFINE_MEMBERS(OdDbVertex, OdDbEntity)
ODDB_DEFINE_MEMBERS(OdDb2dVertex, OdDbVertex, L"VERTEX")
ODDB_DEFINE_MEMBERS(OdDb3dPolylineVertex, OdDbVertex, L"VERTEX")
ODDB_DEFINE_MEMBERS(OdDbPolyFaceMeshVertex, OdDbVertex, L"VERTEX")
ODDB_DEFINE_MEMBERS(OdDbFaceRecord, OdDbVertex, L"VERTEX")
ODDB_DEFINE_MEMBERS(OdDbPolygonMeshVertex, OdDbVertex, L"VERTEX")
ODDB_DEFINE_MEMBERS(OdDbSequenceEnd, OdDbEntity, L"SEQEND")
ODRX_NO_CONS_DEFINE_MEMBERS(OdDbHeavyPolyline, OdDbCurve)
ODDB_DEFINE_MEMBERS(OdDb2dPolyline, OdDbHeavyPolyline, L"POLYLINE")
ODDB_DEFINE_MEMBERS(OdDb3dPolyline, OdDbHeavyPolyline, L"POLYLINE")
ODDB_DEFINE_MEMBERS(OdDbPolyFaceMesh, OdDbHeavyPolyline, L"POLYLINE")
ODDB_DEFINE_MEMBERS(OdDbPolygonMesh, OdDbHeavyPolyline, L"POLYLINE")
ODDB_DEFINE_MEMBERS(OdDbSpline, OdDbCurve, L"SPLINE")
ODDB_DEFINE_MEMBERS(OdDbLeader, OdDbCurve, L"LEADER")

namespace {

constexpr std::array<double, 3> kZ{0, 0, 1};
constexpr uint8_t kOpt = kFieldOptional;

bool isIdentityNormal(const OdGeVector3d& n) { return n.x == 0 && n.y == 0 && n.z == 1; }

OdGePoint3d ocsToWorld(const OdGeVector3d& normal, const OdGePoint3d& p) {
    return isIdentityNormal(normal) ? p : OdGeMatrix3d::planeToWorld(normal) * p;
}

// A tolerance relative to the size of what is sampled when the caller gives none.
double effectiveTolerance(double tol, double size) { return tol > 0 ? tol : std::max(size, 1e-9) * 1e-4; }

}  // namespace

const OdDbClassFields& OdDbCurve::classFields() {
    static const OdDbClassFields fields = OdDbClassFields::derive(&OdDbEntity::classFields(), "", {});
    return fields;
}

OdResult OdDbCurve::getArea(double& area) const {
    std::vector<OdGePoint3d> pts;
    getSamplePoints(0, pts);
    if (pts.size() < 3) return eNotApplicable;
    // Newell's vector area works in any plane.
    OdGeVector3d sum;
    for (size_t i = 0; i < pts.size(); ++i) {
        const OdGePoint3d& a = pts[i];
        const OdGePoint3d& b = pts[(i + 1) % pts.size()];
        sum = sum + OdGeVector3d((a.y - b.y) * (a.z + b.z), (a.z - b.z) * (a.x + b.x), (a.x - b.x) * (a.y + b.y));
    }
    area = sum.length() / 2;
    return eOk;
}

void OdDbCurve::getSamplePoints(double, std::vector<OdGePoint3d>&) const {}

OdResult OdDbCurve::getGeomExtents(OdGeExtents3d& extents) const {
    std::vector<OdGePoint3d> pts;
    getSamplePoints(0, pts);
    if (pts.empty()) return eNotApplicable;
    OdGeExtents3d e;
    for (const auto& p : pts) e.addPoint(p);
    extents = e;
    return eOk;
}

const OdDbClassFields& OdDbLine::classFields() {
    static const OdDbClassFields fields = OdDbClassFields::derive(
        &OdDbCurve::classFields(), "LINE",
        {{"AcDbLine",
          {ODDB_FIELD(OdDbLine, m_thickness, "thickness", 39, kDouble, {}, kOpt),
           ODDB_FIELD(OdDbLine, m_start, "start", 10, kPoint3d), ODDB_FIELD(OdDbLine, m_end, "end", 11, kPoint3d),
           ODDB_FIELD(OdDbLine, m_normal, "extrusion", 210, kVector3d, kZ, kOpt)}}});
    return fields;
}

void OdDbLine::getSamplePoints(double, std::vector<OdGePoint3d>& points) const {
    points.push_back(m_start);
    points.push_back(m_end);
}

OdResult OdDbLine::transformBy(const OdGeMatrix3d& xform) {
    assertWriteEnabled();
    m_start = xform * m_start;
    m_end = xform * m_end;
    m_normal = (xform * m_normal).normal();
    return eOk;
}

const OdDbClassFields& OdDbRay::classFields() {
    static const OdDbClassFields fields =
        OdDbClassFields::derive(&OdDbCurve::classFields(), "RAY",
                                {{"AcDbRay",
                                  {ODDB_FIELD(OdDbRay, m_base, "start", 10, kPoint3d),
                                   ODDB_FIELD(OdDbRay, m_direction, "unit_vector", 11, kVector3d)}}});
    return fields;
}

OdResult OdDbRay::getGeomExtents(OdGeExtents3d&) const { return eNotApplicable; }

const OdDbClassFields& OdDbXline::classFields() {
    static const OdDbClassFields fields =
        OdDbClassFields::derive(&OdDbCurve::classFields(), "XLINE",
                                {{"AcDbXline",
                                  {ODDB_FIELD(OdDbXline, m_base, "start", 10, kPoint3d),
                                   ODDB_FIELD(OdDbXline, m_direction, "unit_vector", 11, kVector3d)}}});
    return fields;
}

const OdDbClassFields& OdDbCircle::classFields() {
    static const OdDbClassFields fields =
        OdDbClassFields::derive(&OdDbCurve::classFields(), "CIRCLE",
                                {{"AcDbCircle",
                                  {ODDB_FIELD(OdDbCircle, m_thickness, "thickness", 39, kDouble, {}, kOpt),
                                   ODDB_FIELD(OdDbCircle, m_center, "center", 10, kPoint3d),
                                   ODDB_FIELD(OdDbCircle, m_radius, "radius", 40, kDouble),
                                   ODDB_FIELD(OdDbCircle, m_normal, "extrusion", 210, kVector3d, kZ, kOpt)}}});
    return fields;
}

void OdDbCircle::setCenter(const OdGePoint3d& c) {
    assertWriteEnabled();
    m_center = isIdentityNormal(m_normal) ? c : OdGeMatrix3d::planeToWorld(m_normal).inverse() * c;
}

OdGeCircArc3d OdDbCircle::geometry() const { return OdGeCircArc3d::fromOcs(m_center, m_normal, m_radius); }

OdResult OdDbCircle::getArea(double& area) const {
    area = OdaPI * m_radius * m_radius;
    return eOk;
}

void OdDbCircle::getSamplePoints(double tol, std::vector<OdGePoint3d>& points) const {
    geometry().appendSamplePoints(effectiveTolerance(tol, m_radius), points);
}

OdResult OdDbCircle::getGeomExtents(OdGeExtents3d& extents) const {
    if (!std::isfinite(m_radius)) return eInvalidInput;
    extents = geometry().extents();
    return eOk;
}

OdResult OdDbCircle::transformBy(const OdGeMatrix3d& xform) {
    OdGePoint3d c = xform * center();
    OdGeVector3d n = (xform * m_normal).normal();
    assertWriteEnabled();
    m_radius *= xform.scale();
    m_normal = n;
    m_center = isIdentityNormal(n) ? c : OdGeMatrix3d::planeToWorld(n).inverse() * c;
    return eOk;
}

const OdDbClassFields& OdDbArc::classFields() {
    static const OdDbClassFields fields =
        OdDbClassFields::derive(&OdDbCircle::classFields(), "ARC",
                                {{"AcDbArc",
                                  {ODDB_FIELD(OdDbArc, m_startAngle, "start_angle", 50, kAngle),
                                   ODDB_FIELD(OdDbArc, m_endAngle, "end_angle", 51, kAngle)}}});
    return fields;
}

OdGeCircArc3d OdDbArc::geometry() const {
    return OdGeCircArc3d::fromOcs(m_center, m_normal, m_radius, m_startAngle, m_endAngle);
}

OdResult OdDbArc::getArea(double& area) const { return OdDbCurve::getArea(area); }

const OdDbClassFields& OdDbEllipse::classFields() {
    static const OdDbClassFields fields =
        OdDbClassFields::derive(&OdDbCurve::classFields(), "ELLIPSE",
                                {{"AcDbEllipse",
                                  {ODDB_FIELD(OdDbEllipse, m_center, "center", 10, kPoint3d),
                                   ODDB_FIELD(OdDbEllipse, m_majorAxis, "major_axis", 11, kVector3d),
                                   ODDB_FIELD(OdDbEllipse, m_normal, "extrusion", 210, kVector3d, kZ),
                                   ODDB_FIELD(OdDbEllipse, m_ratio, "ratio", 40, kDouble),
                                   ODDB_FIELD(OdDbEllipse, m_startParam, "start_param", 41, kDouble),
                                   ODDB_FIELD(OdDbEllipse, m_endParam, "end_param", 42, kDouble, {Oda2PI, 0, 0})}}});
    return fields;
}

void OdDbEllipse::set(const OdGePoint3d& center, const OdGeVector3d& normal, const OdGeVector3d& majorAxis,
                      double ratio, double startParam, double endParam) {
    assertWriteEnabled();
    m_center = center;
    m_normal = normal;
    m_majorAxis = majorAxis;
    m_ratio = ratio;
    m_startParam = startParam;
    m_endParam = endParam;
}

bool OdDbEllipse::isClosed() const { return std::fabs(std::fabs(m_endParam - m_startParam) - Oda2PI) < 1e-9; }

OdGeEllipArc3d OdDbEllipse::geometry() const {
    return OdGeEllipArc3d(m_center, m_majorAxis, m_normal, m_ratio, m_startParam, m_endParam);
}

OdResult OdDbEllipse::getArea(double& area) const {
    if (!isClosed()) return OdDbCurve::getArea(area);
    double a = m_majorAxis.length();
    area = OdaPI * a * a * m_ratio;
    return eOk;
}

void OdDbEllipse::getSamplePoints(double tol, std::vector<OdGePoint3d>& points) const {
    geometry().appendSamplePoints(effectiveTolerance(tol, m_majorAxis.length()), points);
}

OdResult OdDbEllipse::getGeomExtents(OdGeExtents3d& extents) const {
    extents = geometry().extents();
    return extents.isValidExtents() ? eOk : eInvalidInput;
}

const OdDbClassFields& OdDbPolyline::classFields() {
    static const OdDbClassFields fields =
        OdDbClassFields::derive(&OdDbCurve::classFields(), "LWPOLYLINE",
                                {{"AcDbPolyline",
                                  {ODDB_FIELD(OdDbPolyline, m_flags, "flags", 70, kInt16),
                                   ODDB_FIELD(OdDbPolyline, m_constantWidth, "const_width", 43, kDouble, {}, kOpt),
                                   ODDB_FIELD(OdDbPolyline, m_elevation, "elevation", 38, kDouble, {}, kOpt),
                                   ODDB_FIELD(OdDbPolyline, m_thickness, "thickness", 39, kDouble, {}, kOpt),
                                   ODDB_FIELD(OdDbPolyline, m_normal, "extrusion", 210, kVector3d, kZ, kOpt)}}});
    return fields;
}

void OdDbPolyline::addVertexAt(unsigned index, const OdGePoint2d& point, double bulge, double startWidth,
                               double endWidth) {
    assertWriteEnabled();
    Vertex v;
    v.point = point;
    v.bulge = bulge;
    v.startWidth = startWidth < 0 ? 0 : startWidth;
    v.endWidth = endWidth < 0 ? 0 : endWidth;
    if (index > m_vertices.size()) index = static_cast<unsigned>(m_vertices.size());
    m_vertices.insert(m_vertices.begin() + index, v);
}

bool OdDbPolyline::dxfInGroup(int slot, const OdDbDxfGroup& g, OdDbDxfReadContext& context) {
    switch (g.code) {
        case 90:
            // The count follows from the vertices; it only sizes the list (within reason: files lie).
            if (m_vertices.empty() && g.integer > 0)
                m_vertices.reserve(static_cast<size_t>(std::min<int64_t>(g.integer, 4096)));
            return true;
        case 10:
            m_vertices.emplace_back();
            m_vertices.back().point.x = g.real;
            return true;
        case 20:
        case 40:
        case 41:
        case 42:
        case 91:
            if (m_vertices.empty()) return false;
            if (g.code == 20)
                m_vertices.back().point.y = g.real;
            else if (g.code == 40)
                m_vertices.back().startWidth = g.real;
            else if (g.code == 41)
                m_vertices.back().endWidth = g.real;
            else if (g.code == 42)
                m_vertices.back().bulge = g.real;
            else
                m_vertices.back().id = static_cast<int32_t>(g.integer);
            return true;
        default: return OdDbCurve::dxfInGroup(slot, g, context);
    }
}

void OdDbPolyline::dxfOutGroups(int slot, OdDbDxfFiler& filer) const {
    OdDbCurve::dxfOutGroups(slot, filer);
    if (slot != 2) return;
    filer.wrInt32(90, static_cast<int32_t>(m_vertices.size()));
    for (const Vertex& v : m_vertices) {
        filer.wrDouble(10, v.point.x);
        filer.wrDouble(20, v.point.y);
        if (v.startWidth != 0 || v.endWidth != 0) {
            filer.wrDouble(40, v.startWidth);
            filer.wrDouble(41, v.endWidth);
        }
        if (v.bulge != 0) filer.wrDouble(42, v.bulge);
        if (v.id != 0 && filer.dwgVersion() >= OdDb::vAC24) filer.wrInt32(91, v.id);
    }
}

OdResult OdDbPolyline::getArea(double& area) const { return OdDbCurve::getArea(area); }

void OdDbPolyline::getSamplePoints(double tol, std::vector<OdGePoint3d>& points) const {
    if (m_vertices.empty()) return;
    double size = 0;
    for (const auto& v : m_vertices) size = std::max({size, std::fabs(v.point.x), std::fabs(v.point.y)});
    double t = effectiveTolerance(tol, size);
    std::vector<OdGePoint2d> flat{m_vertices.front().point};
    size_t n = m_vertices.size();
    size_t segments = isClosed() ? n : n - 1;
    for (size_t i = 0; i < segments; ++i)
        odgeAppendBulgeSegment(m_vertices[i].point, m_vertices[(i + 1) % n].point, m_vertices[i].bulge, t, flat);
    if (isClosed() && flat.size() > 1) flat.pop_back();  // the start point again
    bool identity = isIdentityNormal(m_normal);
    OdGeMatrix3d toWorld = identity ? OdGeMatrix3d() : OdGeMatrix3d::planeToWorld(m_normal);
    for (const auto& p : flat) {
        OdGePoint3d q(p.x, p.y, m_elevation);
        points.push_back(identity ? q : toWorld * q);
    }
}

const OdDbClassFields& OdDbVertex::classFields() {
    static const OdDbClassFields fields =
        OdDbClassFields::derive(&OdDbEntity::classFields(), "VERTEX", {{"AcDbVertex", {}}});
    return fields;
}

int16_t OdDbVertex::faceIndex(int corner) const {
    switch (corner & 3) {
        case 0: return m_face0;
        case 1: return m_face1;
        case 2: return m_face2;
        default: return m_face3;
    }
}

const OdDbClassFields& OdDb2dVertex::classFields() {
    static const OdDbClassFields fields = OdDbClassFields::derive(
        &OdDbVertex::classFields(), "VERTEX",
        {{"AcDb2dVertex",
          {ODDB_FIELD(OdDb2dVertex, m_position, "location", 10, kPoint3d),
           ODDB_FIELD(OdDb2dVertex, m_startWidth, "start_width", 40, kDouble, {}, kOpt),
           ODDB_FIELD(OdDb2dVertex, m_endWidth, "end_width", 41, kDouble, {}, kOpt),
           ODDB_FIELD(OdDb2dVertex, m_bulge, "bulge", 42, kDouble, {}, kOpt),
           ODDB_FIELD(OdDb2dVertex, m_vertexFlags, "flags", 70, kInt16),
           ODDB_FIELD(OdDb2dVertex, m_tangent, "tangent", 50, kAngle, {}, kOpt),
           ODDB_FIELD(OdDb2dVertex, m_vertexId, "vertex_id", 91, kInt32, {}, kOpt, OdDb::vAC24)}}});
    return fields;
}

OdDb::Vertex2dType OdDb2dVertex::vertexType() const {
    if (m_vertexFlags & 16) return OdDb::k2dSplineCtlVertex;
    if (m_vertexFlags & 8) return OdDb::k2dSplineFitVertex;
    if (m_vertexFlags & 1) return OdDb::k2dCurveFitVertex;
    return OdDb::k2dVertex;
}

#define ODDB_VERTEX_KIND(Class, Marker, Extra...)                                                          \
    const OdDbClassFields& Class::classFields() {                                                          \
        static const OdDbClassFields fields =                                                              \
            OdDbClassFields::derive(&OdDbVertex::classFields(), "VERTEX",                                  \
                                    {{Marker,                                                              \
                                      {ODDB_FIELD(Class, m_position, "location", 10, kPoint3d),            \
                                       ODDB_FIELD(Class, m_vertexFlags, "flags", 70, kInt16), ##Extra}}}); \
        return fields;                                                                                     \
    }

ODDB_VERTEX_KIND(OdDb3dPolylineVertex, "AcDb3dPolylineVertex")
ODDB_VERTEX_KIND(OdDbPolyFaceMeshVertex, "AcDbPolyFaceMeshVertex")
ODDB_VERTEX_KIND(OdDbPolygonMeshVertex, "AcDbPolygonMeshVertex")
ODDB_VERTEX_KIND(OdDbFaceRecord, "AcDbFaceRecord", ODDB_FIELD(OdDbFaceRecord, m_face0, "vtx0", 71, kInt16, {}, kOpt),
                 ODDB_FIELD(OdDbFaceRecord, m_face1, "vtx1", 72, kInt16, {}, kOpt),
                 ODDB_FIELD(OdDbFaceRecord, m_face2, "vtx2", 73, kInt16, {}, kOpt),
                 ODDB_FIELD(OdDbFaceRecord, m_face3, "vtx3", 74, kInt16, {}, kOpt))

const OdDbClassFields& OdDbSequenceEnd::classFields() {
    static const OdDbClassFields fields = OdDbClassFields::derive(&OdDbEntity::classFields(), "SEQEND", {});
    return fields;
}

const OdDbClassFields& OdDbHeavyPolyline::classFields() {
    static const OdDbClassFields fields = OdDbClassFields::derive(&OdDbCurve::classFields(), "POLYLINE", {});
    return fields;
}

#define ODDB_POLYLINE_KIND(Class, Marker)                                                                             \
    const OdDbClassFields& Class::classFields() {                                                                     \
        static const OdDbClassFields fields =                                                                         \
            OdDbClassFields::derive(&OdDbHeavyPolyline::classFields(), "POLYLINE",                                    \
                                    {{Marker,                                                                         \
                                      {ODDB_FIELD(Class, m_vertsFollow, "vertices_follow", 66, kInt16),               \
                                       ODDB_FIELD(Class, m_origin, "elevation", 10, kPoint3d),                        \
                                       ODDB_FIELD(Class, m_thickness, "thickness", 39, kDouble, {}, kOpt),            \
                                       ODDB_FIELD(Class, m_polyFlags, "flags", 70, kInt16, {}, kOpt),                 \
                                       ODDB_FIELD(Class, m_startWidth, "default_start_width", 40, kDouble, {}, kOpt), \
                                       ODDB_FIELD(Class, m_endWidth, "default_end_width", 41, kDouble, {}, kOpt),     \
                                       ODDB_FIELD(Class, m_mCount, "m_count", 71, kInt16, {}, kOpt),                  \
                                       ODDB_FIELD(Class, m_nCount, "n_count", 72, kInt16, {}, kOpt),                  \
                                       ODDB_FIELD(Class, m_mDensity, "m_smooth_density", 73, kInt16, {}, kOpt),       \
                                       ODDB_FIELD(Class, m_nDensity, "n_smooth_density", 74, kInt16, {}, kOpt),       \
                                       ODDB_FIELD(Class, m_curveType, "smooth_type", 75, kInt16, {}, kOpt),           \
                                       ODDB_FIELD(Class, m_normal, "extrusion", 210, kVector3d, kZ, kOpt)}}});        \
        return fields;                                                                                                \
    }

ODDB_POLYLINE_KIND(OdDb2dPolyline, "AcDb2dPolyline")
ODDB_POLYLINE_KIND(OdDb3dPolyline, "AcDb3dPolyline")
ODDB_POLYLINE_KIND(OdDbPolyFaceMesh, "AcDbPolyFaceMesh")
ODDB_POLYLINE_KIND(OdDbPolygonMesh, "AcDbPolygonMesh")

OdDb::Poly2dType OdDb2dPolyline::polyType() const {
    if (m_polyFlags & 2) return OdDb::k2dFitCurvePoly;
    if (m_polyFlags & 4) return m_curveType == 5 ? OdDb::k2dQuadSplinePoly : OdDb::k2dCubicSplinePoly;
    return OdDb::k2dSimplePoly;
}

OdDbObjectIteratorPtr OdDbHeavyPolyline::vertexIterator() const { return odDbCreateIdIterator(m_vertices); }

OdDbObjectId OdDbHeavyPolyline::appendVertex(OdDbVertex* vertex) {
    if (!vertex) throw OdError(eNullObjectPointer);
    assertWriteEnabled();
    OdDbDatabase* db = database();
    OdDbObjectId id = vertex->objectId();
    if (db && id.isNull()) {
        id = db->addOdDbObject(vertex, objectId());
        vertex->setLayer(layerId());
    }
    if (id.isNull()) throw OdError(eNotApplicable, OdString(L"add the polyline to a database before its vertices"));
    m_vertices.push_back(id);
    if (db && m_seqend.isNull()) {
        OdSmartPtr<OdDbSequenceEnd> seqend = OdDbSequenceEnd::createObject();
        m_seqend = db->addOdDbObject(seqend.get(), objectId());
        seqend->setLayer(layerId());
    }
    return id;
}

OdResult OdDbHeavyPolyline::getArea(double& area) const { return OdDbCurve::getArea(area); }

void OdDbHeavyPolyline::getSamplePoints(double tol, std::vector<OdGePoint3d>& points) const {
    std::vector<OdSmartPtr<OdDbVertex>> verts;
    for (const OdDbObjectId& id : m_vertices) {
        OdDbObjectPtr obj = id.openObject();
        if (obj && obj->isKindOf(OdDbVertex::desc()))
            if (auto v = OdSmartPtr<OdDbVertex>(static_cast<OdDbVertex*>(obj.get()));
                !v->isKindOf(OdDbFaceRecord::desc()))
                verts.push_back(v);
    }
    if (verts.empty()) return;
    bool is2d = isKindOf(OdDb2dPolyline::desc());
    if (!is2d) {
        for (const auto& v : verts) points.push_back(v->position());
        return;
    }
    double size = 0;
    for (const auto& v : verts) size = std::max({size, std::fabs(v->position().x), std::fabs(v->position().y)});
    double t = effectiveTolerance(tol, size);
    std::vector<OdGePoint2d> flat{verts.front()->position().convert2d()};
    size_t n = verts.size();
    size_t segments = isClosed() ? n : n - 1;
    for (size_t i = 0; i < segments; ++i)
        odgeAppendBulgeSegment(verts[i]->position().convert2d(), verts[(i + 1) % n]->position().convert2d(),
                               verts[i]->bulge(), t, flat);
    if (isClosed() && flat.size() > 1) flat.pop_back();
    for (const auto& p : flat) points.push_back(ocsToWorld(m_normal, OdGePoint3d(p.x, p.y, m_origin.z)));
}

const OdDbClassFields& OdDbSpline::classFields() {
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

namespace {
// Coordinates of repeated points arrive as x (code), y (code+10), z (code+20) groups.
bool readRepeatedPoint(std::vector<OdGePoint3d>& list, int base, const OdDbDxfGroup& g) {
    if (g.code == base) {
        list.emplace_back(g.real, 0, 0);
        return true;
    }
    if (list.empty()) return false;
    if (g.code == base + 10)
        list.back().y = g.real;
    else
        list.back().z = g.real;
    return true;
}
}  // namespace

bool OdDbSpline::dxfInGroup(int slot, const OdDbDxfGroup& g, OdDbDxfReadContext& context) {
    switch (g.code) {
        case 72:
        case 73:
        case 74: return true;  // counts follow from the lists
        case 40: m_knots.push_back(g.real); return true;
        case 41: m_weights.push_back(g.real); return true;
        case 10:
        case 20:
        case 30: return readRepeatedPoint(m_controlPoints, 10, g);
        case 11:
        case 21:
        case 31: return readRepeatedPoint(m_fitPoints, 11, g);
        default: return OdDbCurve::dxfInGroup(slot, g, context);
    }
}

void OdDbSpline::dxfOutGroups(int slot, OdDbDxfFiler& filer) const {
    OdDbCurve::dxfOutGroups(slot, filer);
    if (slot != 2) return;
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
    m_flags = static_cast<int16_t>(8 | (closed ? 1 : 0) | (periodic ? 2 : 0) | (rational ? 4 : 0));
    m_controlPoints = points;
    m_knots = knots;
    m_weights = rational ? weights : std::vector<double>();
}

OdGeNurbCurve3d OdDbSpline::nurbs() const {
    // Drawings may keep only the fit points of a spline drawn through them.
    if (m_controlPoints.empty()) return odgeFitPointCurve(m_fitPoints, m_startTangent, m_endTangent, isClosed());
    std::vector<double> w = m_weights.size() == m_controlPoints.size() ? m_weights : std::vector<double>();
    return OdGeNurbCurve3d(m_degree, m_knots, m_controlPoints, w);
}

void OdDbSpline::getSamplePoints(double tol, std::vector<OdGePoint3d>& points) const {
    const std::vector<OdGePoint3d>& defining = m_controlPoints.empty() ? m_fitPoints : m_controlPoints;
    try {
        const OdGeNurbCurve3d curve = nurbs();
        if (curve.numControlPoints() > 0) {
            double size = 0;
            for (const auto& p : defining) size = std::max({size, std::fabs(p.x), std::fabs(p.y), std::fabs(p.z)});
            curve.appendSamplePoints(effectiveTolerance(tol, size), points);
            return;
        }
    } catch (const OdError&) {}
    // Inconsistent spline data: the defining polygon is the best picture there is.
    points.insert(points.end(), defining.begin(), defining.end());
}

const OdDbClassFields& OdDbLeader::classFields() {
    static const OdDbClassFields fields = OdDbClassFields::derive(
        &OdDbCurve::classFields(), "LEADER",
        {{"AcDbLeader",
          {ODDB_FIELD(OdDbLeader, m_dimStyle, "dimstyle", 3, kDimStyle),
           ODDB_FIELD(OdDbLeader, m_arrow, "has_arrowhead", 71, kInt16),
           ODDB_FIELD(OdDbLeader, m_pathType, "path_type", 72, kInt16),
           ODDB_FIELD(OdDbLeader, m_creation, "annotation_type", 73, kInt16),
           ODDB_FIELD(OdDbLeader, m_hookDirection, "hookline_direction", 74, kInt16),
           ODDB_FIELD(OdDbLeader, m_hookFlag, "has_hookline", 75, kInt16),
           ODDB_FIELD(OdDbLeader, m_textHeight, "text_height", 40, kDouble, {1, 0, 0}, kOpt),
           ODDB_FIELD(OdDbLeader, m_textWidth, "text_width", 41, kDouble, {1, 0, 0}, kOpt),
           ODDB_FIELD(OdDbLeader, m_annotation, "annotation_handle", 340, kObjectId, {}, kOpt),
           ODDB_FIELD(OdDbLeader, m_normal, "extrusion", 210, kVector3d, kZ, kOpt),
           ODDB_FIELD(OdDbLeader, m_horizontal, "horizontal_direction", 211, kVector3d, {1, 0, 0}, kOpt),
           ODDB_FIELD(OdDbLeader, m_blockOffset, "leader_offset_block_ref", 212, kVector3d, {}, kOpt),
           ODDB_FIELD(OdDbLeader, m_annotationOffset, "leader_offset_annotation", 213, kVector3d, {}, kOpt)}}});
    return fields;
}

bool OdDbLeader::dxfInGroup(int slot, const OdDbDxfGroup& g, OdDbDxfReadContext& context) {
    if (g.code == 76) return true;
    if (g.code == 10 || g.code == 20 || g.code == 30) return readRepeatedPoint(m_vertices, 10, g);
    return OdDbCurve::dxfInGroup(slot, g, context);
}

void OdDbLeader::dxfOutGroups(int slot, OdDbDxfFiler& filer) const {
    OdDbCurve::dxfOutGroups(slot, filer);
    if (slot != 2) return;
    filer.wrInt16(76, static_cast<int16_t>(m_vertices.size()));
    for (const auto& p : m_vertices) filer.wrPoint3d(10, p);
}

void OdDbLeader::getSamplePoints(double, std::vector<OdGePoint3d>& points) const {
    points.insert(points.end(), m_vertices.begin(), m_vertices.end());
}
