#pragma once
// Section planes: a cut through the drawing along a line of vertices (with a back line that
// closes a boundary or volume), seen as that line by plan views; its settings are an object of
// their own.

#include <cstdint>
#include <vector>

#include "platform/drawingsdk/db/db_entity.h"

class OdDbSection : public OdDbEntity {
    ODDB_DECLARE_MEMBERS(OdDbSection);
    enum State : int32_t { kPlane = 1, kBoundary = 2, kVolume = 4 };
    // The section line, and the back line that closes a boundary (empty for a plane).
    const std::vector<OdGePoint3d>& vertices() const { return m_vertices; }
    const std::vector<OdGePoint3d>& backLineVertices() const { return m_backLine; }
    OdResult getGeomExtents(OdGeExtents3d& extents) const override;

    // The vertex lists and the settings' reference follow the fields.
    static constexpr int kVertexCount = 92, kVertex = 11, kBackLineCount = 93, kBackLineVertex = 12, kSettings = 360;
    bool dxfInGroup(int slot, const OdDbDxfGroup& group, OdDbDxfReadContext& context) override;
    void dxfOutGroups(int slot, OdDbDxfFiler& filer) const override;

private:
    int32_t m_state = kPlane;
    int32_t m_flags = 0;
    OdString m_name;
    OdGeVector3d m_verticalDirection = OdGeVector3d::kZAxis;
    double m_topHeight = 0, m_bottomHeight = 0;
    int16_t m_indicatorTransparency = 70;
    OdCmColor m_indicatorColor = OdCmEntityColor::byACI(9);
    std::vector<OdGePoint3d> m_vertices, m_backLine;
    OdDbObjectId m_settings;
};
using OdDbSectionPtr = OdSmartPtr<OdDbSection>;
