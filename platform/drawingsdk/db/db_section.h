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
    int32_t state() const { return m_state; }
    const OdString& name() const { return m_name; }
    // The section line, and the back line that closes a boundary (empty for a plane).
    std::vector<OdGePoint3d> vertices() const { return points(kVertexCount, kVertex); }
    std::vector<OdGePoint3d> backLineVertices() const { return points(kBackLineCount, kBackLineVertex); }
    OdResult getGeomExtents(OdGeExtents3d& extents) const override;

    // The vertex lists and the settings' reference follow the fields as the subclass's kept groups.
    static constexpr int kVertexCount = 92, kVertex = 11, kBackLineCount = 93, kBackLineVertex = 12, kSettings = 360;

private:
    std::vector<OdGePoint3d> points(int countCode, int pointCode) const;

    int32_t m_state = kPlane;
    int32_t m_flags = 0;
    OdString m_name;
    OdGeVector3d m_verticalDirection = OdGeVector3d::kZAxis;
    double m_topHeight = 0, m_bottomHeight = 0;
    int16_t m_indicatorTransparency = 70;
    OdCmColor m_indicatorColor = OdCmEntityColor::byACI(9);
};
using OdDbSectionPtr = OdSmartPtr<OdDbSection>;
