#pragma once
// Paper space viewports: the window on the paper and the view of model space it shows.

#include <cstdint>
#include <vector>

#include "platform/drawingsdk/db/db_entity.h"

class OdDbViewport : public OdDbEntity {
    ODDB_DECLARE_MEMBERS(OdDbViewport);
    OdGePoint3d centerPoint() const { return m_center; }
    double width() const { return m_width; }
    double height() const { return m_height; }
    int16_t number() const { return m_id; }
    bool isOn() const { return m_status > 0 && (m_statusFlags & 0x20000) == 0; }
    OdGePoint2d viewCenter() const { return m_viewCenter; }
    double viewHeight() const { return m_viewHeight; }
    OdGeVector3d viewDirection() const { return m_viewDirection; }
    OdGePoint3d viewTarget() const { return m_target; }
    double twistAngle() const { return m_twist; }
    int32_t statusFlags() const { return m_statusFlags; }
    OdDbObjectId nonRectClipEntityId() const;
    std::vector<OdDbObjectId> frozenLayers() const;
    OdResult getGeomExtents(OdGeExtents3d& extents) const override;
    // The user coordinate system of the model space seen through the viewport; the world's when
    // the viewport keeps none.
    void getUcs(OdGePoint3d& origin, OdGeVector3d& xAxis, OdGeVector3d& yAxis) const;
    // How far that system's plane lies above its origin, along its normal.
    double elevation() const;

private:
    OdGePoint3d m_center, m_target;
    double m_width = 0, m_height = 0, m_viewHeight = 1, m_lens = 50, m_front = 0, m_back = 0, m_snapAngle = 0,
           m_twist = 0;
    int16_t m_status = 0, m_id = 0, m_circleSides = 1000;
    OdGePoint2d m_viewCenter, m_snapBase, m_snapSpacing, m_gridSpacing;
    OdGeVector3d m_viewDirection = OdGeVector3d::kZAxis;
    int32_t m_statusFlags = 0;
};
