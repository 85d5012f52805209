#pragma once
// Vertices of the heavy polylines: each a VERTEX entity owned by its polyline, of the kind that
// matches the polyline's (2D, 3D, polyface mesh vertex or face record, polygon mesh).

#include <cstdint>

#include "platform/drawingsdk/db/db_entity.h"

class OdDbVertex : public OdDbEntity {
    ODDB_DECLARE_ABSTRACT_MEMBERS(OdDbVertex);
    OdGePoint3d position() const { return m_position; }
    void setPosition(const OdGePoint3d& p) {
        assertWriteEnabled();
        m_position = p;
    }
    int16_t vertexFlags() const { return m_vertexFlags; }
    double bulge() const { return m_bulge; }
    void setBulge(double b) {
        assertWriteEnabled();
        m_bulge = b;
    }
    double startWidth() const { return m_startWidth; }
    double endWidth() const { return m_endWidth; }
    // Face records of a polyface mesh: the 1-based vertex indices of up to four corners
    // (negative for an invisible edge).
    int16_t faceIndex(int corner) const;

protected:
    OdDbVertex() = default;
    OdGePoint3d m_position;
    double m_startWidth = 0, m_endWidth = 0, m_bulge = 0, m_tangent = 0;
    int16_t m_vertexFlags = 0;
    int16_t m_face0 = 0, m_face1 = 0, m_face2 = 0, m_face3 = 0;
    int32_t m_vertexId = 0;
};
using OdDbVertexPtr = OdSmartPtr<OdDbVertex>;

class OdDb2dVertex : public OdDbVertex {
    ODDB_DECLARE_MEMBERS(OdDb2dVertex);
    OdDb::Vertex2dType vertexType() const;
};
using OdDb2dVertexPtr = OdSmartPtr<OdDb2dVertex>;
class OdDb3dPolylineVertex : public OdDbVertex {
    ODDB_DECLARE_MEMBERS(OdDb3dPolylineVertex);
};
class OdDbPolyFaceMeshVertex : public OdDbVertex {
    ODDB_DECLARE_MEMBERS(OdDbPolyFaceMeshVertex);
};
class OdDbFaceRecord : public OdDbVertex {
    ODDB_DECLARE_MEMBERS(OdDbFaceRecord);
};
class OdDbPolygonMeshVertex : public OdDbVertex {
    ODDB_DECLARE_MEMBERS(OdDbPolygonMeshVertex);
};
