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
    // Vertices of the multiline (decoded from the kept segment data).
    std::vector<OdGePoint3d> vertices() const;

private:
    OdString m_styleName;
    OdDbObjectId m_style;
    double m_scale = 1;
    int16_t m_justification = 0, m_flags = 1, m_numVertices = 0, m_numElements = 0;
    OdGePoint3d m_start;
    OdGeVector3d m_normal = OdGeVector3d::kZAxis;
};
