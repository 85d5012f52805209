#pragma once
// PDF underlays: a page of a PDF file shown under the drawing, placed by its insertion point,
// scale, rotation and normal and cut by a clip boundary; and the definition naming the file and
// the page that underlays refer to.

#include <cstdint>
#include <vector>

#include "platform/drawingsdk/db/db_entity.h"

class OdDbPdfDefinition : public OdDbObject {
    ODDB_DECLARE_MEMBERS(OdDbPdfDefinition);

private:
    OdString m_fileName, m_itemName;  // the file and its page
};

class OdDbPdfReference : public OdDbEntity {
    ODDB_DECLARE_MEMBERS(OdDbPdfReference);
    // Further flags: 4 monochrome, 8 adjusted for the background, 16 clip inverted.
    enum Flags : int16_t { kClipped = 1, kOn = 2 };
    bool isOn() const { return (m_flags & kOn) != 0; }
    bool isClipped() const { return (m_flags & kClipped) != 0; }
    // The clip boundary in world coordinates, a rectangle given by its corners made whole.
    std::vector<OdGePoint3d> clipFrame() const;
    // The frame's extents: an underlay's page size is in its file, so one shown whole has none.
    OdResult getGeomExtents(OdGeExtents3d& extents) const override;

private:
    // The clip boundary in the underlay's own units (two corners for a rectangle).
    std::vector<OdGePoint2d> clipBoundary() const;

    OdDbObjectId m_definition;
    OdGePoint3d m_position;
    double m_scaleX = 1, m_scaleY = 1, m_scaleZ = 1;
    double m_rotation = 0;
    OdGeVector3d m_normal = OdGeVector3d::kZAxis;
    int16_t m_flags = kOn;
    int16_t m_contrast = 100, m_fade = 0;
};
