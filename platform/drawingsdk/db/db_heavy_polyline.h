#pragma once
// Heavy polylines (2D, 3D, polyface and polygon meshes): flags, widths, mesh sizes, owned vertices.

#include <cstdint>
#include <vector>

#include "platform/drawingsdk/db/db_curve.h"
#include "platform/drawingsdk/db/db_object_iterator.h"
#include "platform/drawingsdk/db/db_vertex.h"

class OdDbHeavyPolyline : public OdDbCurve {
    ODDB_DECLARE_ABSTRACT_MEMBERS(OdDbHeavyPolyline);
    int16_t polylineFlags() const { return m_polyFlags; }
    bool isClosed() const override { return (m_polyFlags & 1) != 0; }
    void makeClosed() {
        assertWriteEnabled();
        m_polyFlags |= 1;
    }
    void makeOpen() {
        assertWriteEnabled();
        m_polyFlags &= ~1;
    }
    double elevation() const { return m_origin.z; }
    double thickness() const { return m_thickness; }
    void setThickness(double t) {
        assertWriteEnabled();
        m_thickness = t;
    }
    OdGeVector3d normal() const { return m_normal; }
    double defaultStartWidth() const { return m_startWidth; }
    double defaultEndWidth() const { return m_endWidth; }
    int16_t mSize() const { return m_mCount; }
    int16_t nSize() const { return m_nCount; }
    // Vertices in order (the VERTEX entities owned by the polyline) and the SEQEND.
    const std::vector<OdDbObjectId>& vertexIds() const { return m_vertices; }
    OdDbObjectIteratorPtr vertexIterator() const;
    OdDbObjectId seqendId() const { return m_seqend; }
    // Appends a vertex (adding it to the database when the polyline is in one).
    OdDbObjectId appendVertex(OdDbVertex* vertex);
    // Readers: vertices and SEQEND that followed the polyline in a file.
    void appendVertexId(const OdDbObjectId& id) { m_vertices.push_back(id); }
    void setSeqendId(const OdDbObjectId& id) { m_seqend = id; }
    OdResult getArea(double& area) const override;
    void getSamplePoints(double chordTolerance, std::vector<OdGePoint3d>& points) const override;

protected:
    OdDbHeavyPolyline() = default;
    std::vector<OdDbObjectId> m_vertices;
    OdDbObjectId m_seqend;
    OdGePoint3d m_origin;
    double m_thickness = 0, m_startWidth = 0, m_endWidth = 0;
    int16_t m_polyFlags = 0, m_mCount = 0, m_nCount = 0, m_mDensity = 0, m_nDensity = 0, m_curveType = 0,
            m_vertsFollow = 1;
    OdGeVector3d m_normal = OdGeVector3d::kZAxis;
};

class OdDb2dPolyline : public OdDbHeavyPolyline {
    ODDB_DECLARE_MEMBERS(OdDb2dPolyline);
    OdDb::Poly2dType polyType() const;
};
using OdDb2dPolylinePtr = OdSmartPtr<OdDb2dPolyline>;
class OdDb3dPolyline : public OdDbHeavyPolyline {
    ODDB_DECLARE_MEMBERS(OdDb3dPolyline);
};
class OdDbPolyFaceMesh : public OdDbHeavyPolyline {
    ODDB_DECLARE_MEMBERS(OdDbPolyFaceMesh);
};
class OdDbPolygonMesh : public OdDbHeavyPolyline {
    ODDB_DECLARE_MEMBERS(OdDbPolygonMesh);
};
