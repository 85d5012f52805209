#include "platform/drawingsdk/db/db_polyline.h"

#include <algorithm>
#include <cmath>

#include "platform/drawingsdk/db/db_ocs.h"
#include "platform/drawingsdk/ge/ge_curves.h"
#include "platform/drawingsdk/rx/rx_class.h"

ODDB_DEFINE_MEMBERS(OdDbPolyline, OdDbCurve, L"LWPOLYLINE")

namespace {
constexpr std::array<double, 3> kZ{0, 0, 1};
constexpr uint8_t kOpt = kFieldOptional;
}  // namespace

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

OdResult OdDbPolyline::getArea(double& area) const {
    if (m_vertices.size() < 2) return eNotApplicable;
    std::vector<OdGePoint2d> points;
    std::vector<double> bulges;
    for (const Vertex& v : m_vertices) {
        points.push_back(v.point);
        bulges.push_back(v.bulge);
    }
    area = odgeBulgePolylineArea(points, bulges, isClosed());
    return eOk;
}

void OdDbPolyline::getSamplePoints(double tol, std::vector<OdGePoint3d>& points) const {
    if (m_vertices.empty()) return;
    double size = 0;
    for (const auto& v : m_vertices) size = std::max({size, std::fabs(v.point.x), std::fabs(v.point.y)});
    double t = sampleTolerance(tol, size);
    std::vector<OdGePoint2d> flat{m_vertices.front().point};
    size_t n = m_vertices.size();
    size_t segments = isClosed() ? n : n - 1;
    for (size_t i = 0; i < segments; ++i)
        odgeAppendBulgeSegment(m_vertices[i].point, m_vertices[(i + 1) % n].point, m_vertices[i].bulge, t, flat);
    if (isClosed() && flat.size() > 1) flat.pop_back();  // the start point again
    bool identity = odDbIsIdentityNormal(m_normal);
    OdGeMatrix3d toWorld = identity ? OdGeMatrix3d() : OdGeMatrix3d::planeToWorld(m_normal);
    for (const auto& p : flat) {
        OdGePoint3d q(p.x, p.y, m_elevation);
        points.push_back(identity ? q : toWorld * q);
    }
}
