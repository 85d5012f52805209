#pragma once
// Block references (inserts, arrays of inserts) with their attributes, and tables (a block
// reference to the table's drawn block, the table data kept).

#include "platform/drawingsdk/db/db_object_iterator.h"
#include "platform/drawingsdk/db/db_texts.h"

class OdDbBlockReference : public OdDbEntity {
    ODDB_DECLARE_MEMBERS(OdDbBlockReference);
    OdDbObjectId blockTableRecord() const { return m_block; }
    void setBlockTableRecord(const OdDbObjectId& id) {
        assertWriteEnabled();
        m_block = id;
    }
    OdGePoint3d position() const { return m_position; }
    void setPosition(const OdGePoint3d& p) {
        assertWriteEnabled();
        m_position = p;
    }
    OdGeVector3d scaleFactors() const { return {m_scaleX, m_scaleY, m_scaleZ}; }
    void setScaleFactors(const OdGeVector3d& s) {
        assertWriteEnabled();
        m_scaleX = s.x;
        m_scaleY = s.y;
        m_scaleZ = s.z;
    }
    double rotation() const { return m_rotation; }
    void setRotation(double a) {
        assertWriteEnabled();
        m_rotation = a;
    }
    OdGeVector3d normal() const { return m_normal; }
    void setNormal(const OdGeVector3d& n) {
        assertWriteEnabled();
        m_normal = n;
    }
    // Block coordinates to world coordinates (base point, scale, rotation, extrusion, position).
    OdGeMatrix3d blockTransform() const;

    OdDbObjectIteratorPtr attributeIterator() const;
    const std::vector<OdDbObjectId>& attributeIds() const { return m_attributes; }
    OdDbObjectId appendAttribute(OdDbAttribute* attribute);
    OdDbObjectId seqendId() const { return m_seqend; }
    void appendAttributeId(const OdDbObjectId& id) { m_attributes.push_back(id); }
    void setSeqendId(const OdDbObjectId& id) { m_seqend = id; }
    OdResult getGeomExtents(OdGeExtents3d& extents) const override;
    OdResult getGeomExtentsTransformed(const OdGeMatrix3d& xform, OdGeExtents3d& extents) const override;
    void dxfOutGroups(int slot, OdDbDxfFiler& filer) const override;

protected:
    OdDbObjectId m_block, m_seqend;
    std::vector<OdDbObjectId> m_attributes;
    OdGePoint3d m_position;
    double m_scaleX = 1, m_scaleY = 1, m_scaleZ = 1;
    OdGeVector3d m_normal = OdGeVector3d::kZAxis;
    double m_rotation = 0;
    int16_t m_columns = 1, m_rows = 1;
    double m_columnSpacing = 0, m_rowSpacing = 0;
    int16_t m_attribsFollow = 0;
};
using OdDbBlockReferencePtr = OdSmartPtr<OdDbBlockReference>;

class OdDbMInsertBlock : public OdDbBlockReference {
    ODDB_DECLARE_MEMBERS(OdDbMInsertBlock);
    int16_t columns() const { return m_columns; }
    int16_t rows() const { return m_rows; }
    double columnSpacing() const { return m_columnSpacing; }
    double rowSpacing() const { return m_rowSpacing; }
    void setArray(int16_t columns, int16_t rows, double columnSpacing, double rowSpacing);
};

class OdDbTable : public OdDbBlockReference {
    ODDB_DECLARE_MEMBERS(OdDbTable);
};
