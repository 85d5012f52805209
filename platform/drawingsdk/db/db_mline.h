#pragma once
// Multilines: parallel lines along a path, drawn to a multiline style.

#include <cstdint>
#include <vector>

#include "platform/drawingsdk/db/db_entity.h"

class OdDbMline : public OdDbEntity {
    ODDB_DECLARE_MEMBERS(OdDbMline);
    OdGePoint3d startPoint() const { return m_start; }
    double scale() const { return m_scale; }
    int16_t justification() const { return m_justification; }
    OdDbObjectId styleId() const { return m_style; }
    bool isClosed() const { return (m_flags & 2) != 0; }
    bool suppressesStartCaps() const { return (m_flags & 4) != 0; }
    bool suppressesEndCaps() const { return (m_flags & 8) != 0; }
    // Vertices of the multiline (decoded from the kept segment data).
    std::vector<OdGePoint3d> vertices() const;

    // A vertex with where each element passes it: the element's point is the vertex moved
    // along the miter by the element's first parameter (offsets, justification and scale are
    // already applied when the multiline is saved).
    struct Vertex {
        OdGePoint3d point;
        OdGeVector3d direction, miter;
        std::vector<std::vector<double>> elementParameters;
    };
    std::vector<Vertex> segments() const;

private:
    OdString m_styleName;
    OdDbObjectId m_style;
    double m_scale = 1;
    int16_t m_justification = 0, m_flags = 1, m_numVertices = 0, m_numElements = 0;
    OdGePoint3d m_start;
    OdGeVector3d m_normal = OdGeVector3d::kZAxis;
};
