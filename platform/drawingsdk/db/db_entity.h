#pragma once
// Entities: objects with graphics, owned by a block table record. Common properties:
// layer, colour, linetype and scale, lineweight, transparency, visibility, material, plot style.

#include "platform/drawingsdk/db/cm_color.h"
#include "platform/drawingsdk/db/db_object.h"
#include "platform/drawingsdk/db/db_subent_path.h"
#include "platform/drawingsdk/ge/ge_extents.h"

// A part of an entity as the views draw and pick it.
using OdGsMarker = int64_t;

class OdDbEntity : public OdDbObject {
    ODDB_DECLARE_ABSTRACT_MEMBERS(OdDbEntity);

    OdDbObjectId blockId() const { return ownerId(); }

    OdDbObjectId layerId() const { return m_layer; }
    OdString layer() const;
    void setLayer(const OdDbObjectId& layer);
    // By name; a name the layer table lacks raises OdError(eKeyNotFound).
    void setLayer(const OdString& name);

    OdDbObjectId linetypeId() const { return m_linetype; }
    OdString linetype() const;
    void setLinetype(const OdDbObjectId& linetype);
    void setLinetype(const OdString& name);
    double linetypeScale() const { return m_linetypeScale; }
    void setLinetypeScale(double scale) {
        assertWriteEnabled();
        m_linetypeScale = scale;
    }

    const OdCmColor& color() const { return m_color; }
    void setColor(const OdCmColor& color) {
        assertWriteEnabled();
        m_color = color;
    }
    int16_t colorIndex() const { return m_color.colorIndex(); }
    void setColorIndex(int16_t index) {
        assertWriteEnabled();
        m_color.setColorIndex(index);
    }
    OdCmEntityColor entityColor() const { return m_color; }

    OdDb::LineWeight lineWeight() const { return static_cast<OdDb::LineWeight>(m_lineWeight); }
    void setLineWeight(OdDb::LineWeight weight) {
        assertWriteEnabled();
        m_lineWeight = weight;
    }
    const OdCmTransparency& transparency() const { return m_transparency; }
    void setTransparency(const OdCmTransparency& t) {
        assertWriteEnabled();
        m_transparency = t;
    }
    OdDb::Visibility visibility() const { return m_invisible ? OdDb::kInvisible : OdDb::kVisible; }
    void setVisibility(OdDb::Visibility v) {
        assertWriteEnabled();
        m_invisible = v == OdDb::kInvisible ? 1 : 0;
    }
    OdDbObjectId materialId() const { return rareId(RareId::kMaterial); }
    OdDbObjectId plotStyleNameId() const { return rareId(RareId::kPlotStyle); }

    // Current layer, colour, linetype, scale and lineweight of the database (or of the entity's own).
    void setDatabaseDefaults(OdDbDatabase* database = nullptr);

    // World extents of the entity's geometry; eInvalidExtents-like failure as eNotApplicable.
    virtual OdResult getGeomExtents(OdGeExtents3d& extents) const;
    // The extents of the geometry once transformed by xform (as inside a block reference): the
    // corners of its own extents transformed, which bound it; kinds whose geometry a rotation
    // would leave well inside those corners give their exact extents.
    virtual OdResult getGeomExtentsTransformed(const OdGeMatrix3d& xform, OdGeExtents3d& extents) const;
    virtual OdResult transformBy(const OdGeMatrix3d& xform);

    // The points of one snap mode the entity offers, appended to snapPoints in the entity's own
    // coordinates: perpendicular and tangent points are taken from lastPoint, the nearest point
    // from pickPoint. eNotApplicable when the entity has no points of that kind.
    virtual OdResult getOsnapPoints(OdDb::OsnapMode mode, OdGsMarker gsSelectionMark, const OdGePoint3d& pickPoint,
                                    const OdGePoint3d& lastPoint, const OdGeMatrix3d& viewXform,
                                    std::vector<OdGePoint3d>& snapPoints) const;
    // The same for an entity inside block references whose transforms make insertionMat; the
    // points stay in the entity's own coordinates.
    virtual OdResult getOsnapPoints(OdDb::OsnapMode mode, OdGsMarker gsSelectionMark, const OdGePoint3d& pickPoint,
                                    const OdGePoint3d& lastPoint, const OdGeMatrix3d& viewXform,
                                    std::vector<OdGePoint3d>& snapPoints, const OdGeMatrix3d& insertionMat) const;

    // Shows the entity (or, with a path that starts at it, the entity the path leads to inside
    // the blocks it references) highlighted in every view of its database, or no longer so.
    void highlight(bool on = true, const OdDbFullSubentPath* subentPath = nullptr) const;

    // True when the entity lies in a paper-space layout (written as group 67).
    bool isInPaperSpace() const;

    void dxfOutGroups(int slot, OdDbDxfFiler& filer) const override;
    bool dxfInGroup(int slot, const OdDbDxfGroup& group, OdDbDxfReadContext& context) override;

    // What a reader found in group 67 before the entity had an owner.
    bool readPaperSpaceFlag() const { return m_paperSpaceRead; }

protected:
    OdDbEntity() = default;

private:
    // The material and plot style, which few entities name, are kept beside the entity.
    const OdDbObjectId& material() const { return rareId(RareId::kMaterial); }
    OdDbObjectId& materialForWrite() { return rareIdForWrite(RareId::kMaterial); }
    const OdDbObjectId& plotStyle() const { return rareId(RareId::kPlotStyle); }
    OdDbObjectId& plotStyleForWrite() { return rareIdForWrite(RareId::kPlotStyle); }

    // In this order the small fields fill the gaps that alignment leaves (the first one the end
    // of the object's own fields): every entity is 8 bytes smaller.
    int16_t m_lineWeight = OdDb::kLnWtByLayer;
    OdDbObjectId m_layer, m_linetype;
    OdCmColor m_color;
    double m_linetypeScale = 1.0;
    OdCmTransparency m_transparency;
    int16_t m_invisible = 0;
    int16_t m_shadow = 0;
    bool m_paperSpaceRead = false;
};
using OdDbEntityPtr = OdSmartPtr<OdDbEntity>;
