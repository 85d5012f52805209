#pragma once
// Raster images and wipeouts: placement in pixels, the image definition, and the clip
// boundary.

#include <cstdint>
#include <vector>

#include "platform/drawingsdk/db/db_entity.h"

class OdDbRasterImage : public OdDbEntity {
    ODDB_DECLARE_MEMBERS(OdDbRasterImage);
    OdGePoint3d origin() const { return m_origin; }
    OdGeVector3d uVector() const { return m_u; }  // one pixel along a row
    OdGeVector3d vVector() const { return m_v; }
    OdGePoint2d imageSize() const { return m_size; }
    OdDbObjectId imageDefId() const { return m_imageDef; }
    // Where the image lies: its lower-left corner, one pixel along a row and up a column, and
    // its size in pixels.
    void setPlacement(const OdGePoint3d& origin, const OdGeVector3d& uPixel, const OdGeVector3d& vPixel,
                      const OdGePoint2d& size);
    void setImageDefId(const OdDbObjectId& id) {
        assertWriteEnabled();
        m_imageDef = id;
    }
    int16_t displayOptions() const { return m_display; }
    bool isClipped() const { return m_clipping != 0; }
    // Clip boundary in pixel coordinates (two corners for a rectangle).
    std::vector<OdGePoint2d> clipBoundary() const;
    OdResult getGeomExtents(OdGeExtents3d& extents) const override;

protected:
    int32_t m_version = 0;
    OdGePoint3d m_origin;
    OdGeVector3d m_u = OdGeVector3d::kXAxis, m_v = OdGeVector3d::kYAxis;
    OdGePoint2d m_size;
    OdDbObjectId m_imageDef, m_reactor;
    int16_t m_display = 7, m_clipping = 0, m_brightness = 50, m_contrast = 50, m_fade = 0;
};

class OdDbWipeout : public OdDbRasterImage {
    ODDB_DECLARE_MEMBERS(OdDbWipeout);
};
