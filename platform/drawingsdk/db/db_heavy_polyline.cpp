#include "platform/drawingsdk/db/db_heavy_polyline.h"

#include <algorithm>
#include <cmath>

#include "platform/drawingsdk/db/db_database.h"
#include "platform/drawingsdk/db/db_ocs.h"
#include "platform/drawingsdk/db/db_sequence_end.h"
#include "platform/drawingsdk/ge/ge_curves.h"
#include "platform/drawingsdk/rx/rx_class.h"

ODRX_NO_CONS_DEFINE_MEMBERS(OdDbHeavyPolyline, OdDbCurve)
ODDB_DEFINE_MEMBERS(OdDb2dPolyline, OdDbHeavyPolyline, L"POLYLINE")
ODDB_DEFINE_MEMBERS(OdDb3dPolyline, OdDbHeavyPolyline, L"POLYLINE")
ODDB_DEFINE_MEMBERS(OdDbPolyFaceMesh, OdDbHeavyPolyline, L"POLYLINE")
ODDB_DEFINE_MEMBERS(OdDbPolygonMesh, OdDbHeavyPolyline, L"POLYLINE")

namespace {
constexpr std::array<double, 3> kZ{0, 0, 1};
constexpr uint8_t kOpt = kFieldOptional;
}  // namespace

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

OdResult OdDbHeavyPolyline::getArea(double& area) const {
    if (!isKindOf(OdDb2dPolyline::desc())) return OdDbCurve::getArea(area);
    std::vector<OdGePoint2d> points;
    std::vector<double> bulges;
    for (const OdDbObjectId& id : m_vertices) {
        OdSmartPtr<OdDbVertex> v = OdDbVertex::cast(id.openObject().get());
        if (!v) continue;
        points.push_back(v->position().convert2d());
        bulges.push_back(v->bulge());
    }
    if (points.size() < 2) return eNotApplicable;
    area = odgeBulgePolylineArea(points, bulges, isClosed());
    return eOk;
}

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
    double t = sampleTolerance(tol, size);
    std::vector<OdGePoint2d> flat{verts.front()->position().convert2d()};
    size_t n = verts.size();
    size_t segments = isClosed() ? n : n - 1;
    for (size_t i = 0; i < segments; ++i)
        odgeAppendBulgeSegment(verts[i]->position().convert2d(), verts[(i + 1) % n]->position().convert2d(),
                               verts[i]->bulge(), t, flat);
    if (isClosed() && flat.size() > 1) flat.pop_back();
    for (const auto& p : flat) points.push_back(odDbOcsToWorld(m_normal, OdGePoint3d(p.x, p.y, m_origin.z)));
}
