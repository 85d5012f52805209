#pragma once
// Text entities: single-line text, attribute definitions and attributes, multi-line text.

#include <array>
#include <vector>

#include "platform/drawingsdk/db/db_entity.h"
#include "platform/drawingsdk/db/db_mtext_columns.h"

class OdDbText : public OdDbEntity {
    ODDB_DECLARE_MEMBERS(OdDbText);
    OdGePoint3d position() const { return m_position; }
    void setPosition(const OdGePoint3d& p) {
        assertWriteEnabled();
        m_position = p;
    }
    OdGePoint3d alignmentPoint() const { return m_alignment; }
    void setAlignmentPoint(const OdGePoint3d& p) {
        assertWriteEnabled();
        m_alignment = p;
    }
    const OdString& textString() const { return m_text; }
    void setTextString(const OdString& text) {
        assertWriteEnabled();
        m_text = text;
    }
    double height() const { return m_height; }
    void setHeight(double h) {
        assertWriteEnabled();
        m_height = h;
    }
    double rotation() const { return m_rotation; }
    void setRotation(double a) {
        assertWriteEnabled();
        m_rotation = a;
    }
    double widthFactor() const { return m_widthFactor; }
    void setWidthFactor(double w) {
        assertWriteEnabled();
        m_widthFactor = w;
    }
    double oblique() const { return rareValues().oblique; }
    void setOblique(double a) {
        assertWriteEnabled();
        setRareValue(&OdDbRareValues::oblique, a);
    }
    OdDbObjectId textStyle() const { return m_style; }
    void setTextStyle(const OdDbObjectId& style) {
        assertWriteEnabled();
        m_style = style;
    }
    OdDb::TextHorzMode horizontalMode() const { return static_cast<OdDb::TextHorzMode>(m_horzMode); }
    void setHorizontalMode(OdDb::TextHorzMode m) {
        assertWriteEnabled();
        m_horzMode = m;
    }
    OdDb::TextVertMode verticalMode() const { return static_cast<OdDb::TextVertMode>(m_vertMode); }
    void setVerticalMode(OdDb::TextVertMode m) {
        assertWriteEnabled();
        m_vertMode = m;
    }
    bool isMirroredInX() const { return (m_generation & 2) != 0; }
    bool isMirroredInY() const { return (m_generation & 4) != 0; }
    double thickness() const { return rareValues().thickness; }
    void setThickness(double t) {
        assertWriteEnabled();
        setRareValue(&OdDbRareValues::thickness, t);
    }
    OdGeVector3d normal() const { return rareValues().normal; }
    void setNormal(const OdGeVector3d& n) {
        assertWriteEnabled();
        setRareValue(&OdDbRareValues::normal, n);
    }
    // Rough extents from height, length and alignment (exact extents come from the text layout).
    OdResult getGeomExtents(OdGeExtents3d& extents) const override;
    // The corners of that rough box carried through the transform.
    OdResult getGeomExtentsTransformed(const OdGeMatrix3d& xform, OdGeExtents3d& extents) const override;

    void setDatabaseDefaults(OdDbDatabase* database = nullptr);

protected:
    // The rough box's corners in world coordinates.
    std::array<OdGePoint3d, 4> boxCorners() const;
    // The fields text, attribute definitions and attributes share.
    static const OdDbClassFields& textBaseFields();
    OdGePoint3d m_position, m_alignment;
    OdString m_text;
    double m_height = 0, m_rotation = 0, m_widthFactor = 1;  // oblique, thickness and normal are among the rare values
    OdDbObjectId m_style;
    int16_t m_generation = 0, m_horzMode = 0, m_vertMode = 0;
};
using OdDbTextPtr = OdSmartPtr<OdDbText>;

class OdDbAttributeDefinition : public OdDbText {
    ODDB_DECLARE_MEMBERS(OdDbAttributeDefinition);
    const OdString& tag() const { return m_tag; }
    void setTag(const OdString& t) {
        assertWriteEnabled();
        m_tag = t;
    }
    const OdString& prompt() const { return m_prompt; }
    bool isInvisible() const { return (m_attFlags & 1) != 0; }
    bool isConstant() const { return (m_attFlags & 2) != 0; }

private:
    OdString m_tag, m_prompt;
    int16_t m_attFlags = 0, m_fieldLength = 0;
};

class OdDbAttribute : public OdDbText {
    ODDB_DECLARE_MEMBERS(OdDbAttribute);
    const OdString& tag() const { return m_tag; }
    void setTag(const OdString& t) {
        assertWriteEnabled();
        m_tag = t;
    }
    bool isInvisible() const { return (m_attFlags & 1) != 0; }
    bool isConstant() const { return (m_attFlags & 2) != 0; }

private:
    OdString m_tag;
    int16_t m_attFlags = 0, m_fieldLength = 0;
};
using OdDbAttributePtr = OdSmartPtr<OdDbAttribute>;

class OdDbMText : public OdDbEntity {
    ODDB_DECLARE_MEMBERS(OdDbMText);
    enum AttachmentPoint {
        kTopLeft = 1,
        kTopCenter,
        kTopRight,
        kMiddleLeft,
        kMiddleCenter,
        kMiddleRight,
        kBottomLeft,
        kBottomCenter,
        kBottomRight
    };
    OdGePoint3d location() const { return m_location; }
    void setLocation(const OdGePoint3d& p) {
        assertWriteEnabled();
        m_location = p;
    }
    // The text with its inline codes (\P paragraphs, \f fonts, \S stacks, ...).
    const OdString& contents() const { return m_contents; }
    void setContents(const OdString& text) {
        assertWriteEnabled();
        m_contents = text;
    }
    // The text as read: inline codes removed, paragraphs as line breaks, stacks as "top/bottom".
    OdString text() const;
    double textHeight() const { return m_height; }
    void setTextHeight(double h) {
        assertWriteEnabled();
        m_height = h;
    }
    double width() const { return m_width; }
    void setWidth(double w) {
        assertWriteEnabled();
        m_width = w;
    }
    AttachmentPoint attachment() const { return static_cast<AttachmentPoint>(m_attachment); }
    void setAttachment(AttachmentPoint a) {
        assertWriteEnabled();
        m_attachment = a;
    }
    int16_t flowDirection() const { return m_direction; }
    OdDbObjectId textStyle() const { return m_style; }
    void setTextStyle(const OdDbObjectId& style) {
        assertWriteEnabled();
        m_style = style;
    }
    OdGeVector3d normal() const { return m_normal; }
    // Direction of the text's x axis in world coordinates (from the rotation when no direction was given).
    bool hasDirection() const { return !m_xDirection.isZeroLength(); }
    OdGeVector3d direction() const;
    double rotation() const;
    void setRotation(double angle);
    double lineSpacingFactor() const { return m_spacingFactor; }
    int16_t lineSpacingStyle() const { return m_spacingStyle; }
    double actualHeight() const { return m_actualHeight; }
    double actualWidth() const { return m_actualWidth; }
    bool backgroundFill() const { return (m_background & 1) != 0; }
    // The mask in the window's colour rather than a colour of its own.
    bool backgroundInWindowColor() const { return (m_background & 3) == 3; }
    // A frame around the text (around each column).
    bool textFrame() const { return (m_background & 16) != 0; }
    // The mask's colour: a true colour (0xRRGGBB) when it has one, else the colour index.
    int16_t backgroundFillColorIndex() const { return m_fillColor; }
    bool hasBackgroundFillTrueColor() const { return m_fillTrueColor >= 0; }
    uint32_t backgroundFillTrueColor() const { return uint32_t(m_fillTrueColor) & 0xFFFFFF; }
    // How far the mask reaches beyond the text, as a multiple of the text height over 1.
    double backgroundScaleFactor() const { return m_fillScale; }
    // The columns kept with the text (drawings of 2018 and later store them in the entity).
    OdDbMTextColumns columns() const;
    // Older drawings: the texts holding this text's further static columns, and the polylines
    // its frames were saved as for readers that cannot draw them (drawn with the text instead,
    // so that they follow its layout).
    std::vector<OdDbHandle> linkedColumns() const;
    std::vector<OdDbHandle> frameEntities() const;
    OdResult getGeomExtents(OdGeExtents3d& extents) const override;
    OdResult getGeomExtentsTransformed(const OdGeMatrix3d& xform, OdGeExtents3d& extents) const override;

    bool dxfInGroup(int slot, const OdDbDxfGroup& group, OdDbDxfReadContext& context) override;
    void dxfOutGroups(int slot, OdDbDxfFiler& filer) const override;
    void dxfOutKept(int slot, OdDbDxfFiler& filer) const override;
    void dxfOutXData(OdDbDxfFiler& filer) const override;
    void dxfInFinished(OdDbDxfReadContext& context) override;

private:
    // The frame's corners in world coordinates; false for a frame of no valid size.
    bool boxCorners(std::array<OdGePoint3d, 4>& corners) const;
    OdGePoint3d m_location;
    OdString m_contents;
    std::string m_lastChunk;
    double m_height = 0, m_width = 0, m_definedHeight = 0, m_actualHeight = 0, m_actualWidth = 0, m_spacingFactor = 1,
           m_rotation = 0, m_fillScale = 1.5;
    int16_t m_attachment = 1, m_direction = 1, m_spacingStyle = 1, m_fillColor = 0;
    int32_t m_background = 0, m_fillTransparency = 0, m_fillTrueColor = -1;
    OdDbObjectId m_style;
    OdGeVector3d m_normal = OdGeVector3d::kZAxis, m_xDirection;
    bool m_readChunks = false;

    bool columnsChangeForm(const OdDbDxfFiler& filer) const;
};
using OdDbMTextPtr = OdSmartPtr<OdDbMText>;
