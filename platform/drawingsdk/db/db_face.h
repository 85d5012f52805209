#pragma once
// 3D faces: three or four corners in world coordinates, each edge visible or not.

#include <cstdint>

#include "platform/drawingsdk/db/db_entity.h"

class OdDbFace : public OdDbEntity {
    ODDB_DECLARE_MEMBERS(OdDbFace);
    OdGePoint3d getVertexAt(int index) const {
        return index == 0 ? m_c0 : index == 1 ? m_c1 : index == 2 ? m_c2 : m_c3;
    }
    void setVertexAt(int index, const OdGePoint3d& p);
    bool isEdgeVisibleAt(int index) const { return (m_invisibleEdges & (1 << (index & 3))) == 0; }
    OdResult getGeomExtents(OdGeExtents3d& extents) const override;

private:
    OdGePoint3d m_c0, m_c1, m_c2, m_c3;
    int16_t m_invisibleEdges = 0;
};
