#pragma once
// Feature control frames (geometric tolerances): a text of boxed cells drawn in a dimension
// style at a location, along a direction in the plane of a normal.

#include "platform/drawingsdk/db/db_entity.h"

class OdDbFcf : public OdDbEntity {
    ODDB_DECLARE_MEMBERS(OdDbFcf);
    // Rows separated by "^J" (as files keep a line break) or a line break, cells by "%%v".
    OdString text() const { return m_text; }
    void setText(const OdString& text) {
        assertWriteEnabled();
        m_text = text;
    }
    // The middle of the first row's left side.
    OdGePoint3d location() const { return m_location; }
    void setLocation(const OdGePoint3d& p) {
        assertWriteEnabled();
        m_location = p;
    }
    OdGeVector3d direction() const { return m_direction; }
    void setDirection(const OdGeVector3d& v) {
        assertWriteEnabled();
        m_direction = v;
    }
    OdGeVector3d normal() const { return m_normal; }
    void setNormal(const OdGeVector3d& v) {
        assertWriteEnabled();
        m_normal = v;
    }
    OdDbObjectId dimensionStyle() const { return m_style; }
    void setDimensionStyle(const OdDbObjectId& id) {
        assertWriteEnabled();
        m_style = id;
    }
    // Text height, from the style and this frame's overrides.
    double dimtxt() const;

private:
    OdDbObjectId m_style;
    OdGePoint3d m_location;
    OdString m_text;
    OdGeVector3d m_normal = OdGeVector3d::kZAxis;
    OdGeVector3d m_direction = OdGeVector3d::kXAxis;
};
