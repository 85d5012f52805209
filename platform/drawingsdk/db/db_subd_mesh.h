#pragma once
// Subdivision meshes: vertices and faces (each a corner count and that many vertex indices),
// with their edges and the creases along them. The mesh as stored is the control mesh; it is
// drawn by the outlines of its faces.

#include <cstdint>
#include <vector>

#include "platform/drawingsdk/db/db_entity.h"

struct OdDbSubDMeshData {
    std::vector<OdGePoint3d> vertices;
    std::vector<int32_t> faces;  // per face: its corner count, then the corners' vertex indices
    std::vector<int32_t> edges;  // per edge: the indices of its two vertices
    std::vector<double> creases;
};

class OdDbSubDMesh : public OdDbEntity {
    ODDB_DECLARE_MEMBERS(OdDbSubDMesh);
    int16_t version() const { return m_version; }
    bool blendCrease() const { return m_blendCrease != 0; }
    int32_t subdivisionLevel() const { return m_subdivisionLevel; }
    // The control mesh as its groups hold it; counts beyond the groups that follow are cut short.
    OdDbSubDMeshData meshData() const;
    // Each face's corners in order; faces naming a vertex the mesh lacks are left out.
    std::vector<std::vector<OdGePoint3d>> faceCorners() const;
    OdResult getGeomExtents(OdGeExtents3d& extents) const override;

private:
    int16_t m_version = 2;
    int16_t m_blendCrease = 0;
    int32_t m_subdivisionLevel = 0;
};
using OdDbSubDMeshPtr = OdSmartPtr<OdDbSubDMesh>;
