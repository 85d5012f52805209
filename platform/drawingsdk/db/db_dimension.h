#pragma once
// Dimensions of every kind. Each refers to the anonymous block that draws it; the measurement
// geometry is kept for the kinds' own points.

#include "platform/drawingsdk/db/db_entity.h"

class OdDbDimension : public OdDbEntity {
    ODDB_DECLARE_ABSTRACT_MEMBERS(OdDbDimension);
    // Bit of dimensionType(): the text stands where the user put it.
    static constexpr int16_t kUserTextPosition = 0x80;

    OdDbObjectId dimBlockId() const { return m_block; }
    void setDimBlockId(const OdDbObjectId& id) {
        assertWriteEnabled();
        m_block = id;
    }
    OdDbObjectId dimensionStyle() const { return m_style; }
    void setDimensionStyle(const OdDbObjectId& id) {
        assertWriteEnabled();
        m_style = id;
    }
    OdGePoint3d textPosition() const { return m_textPosition; }
    void setTextPosition(const OdGePoint3d& p) {
        assertWriteEnabled();
        m_textPosition = p;
    }
    // Drops the text position the dimension was given, so that its text goes to the place the
    // dimension style gives it when drawn.
    void useDefaultTextPosition() {
        assertWriteEnabled();
        m_typeFlags = static_cast<int16_t>(m_typeFlags & ~kUserTextPosition);
        m_textPosition = OdGePoint3d::kOrigin;
    }
    bool isUsingDefaultTextPosition() const { return (m_typeFlags & kUserTextPosition) == 0; }
    const OdString& dimensionText() const { return m_text; }
    void setDimensionText(const OdString& t) {
        assertWriteEnabled();
        m_text = t;
    }
    double measurement() const { return m_measurement; }
    double textRotation() const { return m_textRotation; }
    int16_t dimensionType() const { return m_typeFlags; }
    OdGeVector3d normal() const { return m_normal; }
    void setNormal(const OdGeVector3d& normal) {
        assertWriteEnabled();
        m_normal = normal;
    }
    // The point of the dimension line (group 10).
    OdGePoint3d definitionPoint() const { return m_defPoint; }

protected:
    OdDbDimension() = default;
    OdDbObjectId m_block, m_style;
    OdGePoint3d m_defPoint, m_textPosition;
    OdString m_text;
    double m_measurement = 0, m_textRotation = 0, m_horizontal = 0, m_spacingFactor = 1;
    int16_t m_typeFlags = 0, m_attachment = 5, m_spacingStyle = 1;
    OdGeVector3d m_normal = OdGeVector3d::kZAxis;

    // The kind in the low bits of dimensionType(), which files store and a new dimension of a
    // class must carry: 0 rotated, 1 aligned, 2 two-line angular, 3 diametric, 4 radial,
    // 5 three-point angular, 6 ordinate.
    void setType(int16_t kind) { m_typeFlags = static_cast<int16_t>((m_typeFlags & ~0x0F) | kind); }
};
using OdDbDimensionPtr = OdSmartPtr<OdDbDimension>;

class OdDbAlignedDimension : public OdDbDimension {
    ODDB_DECLARE_MEMBERS(OdDbAlignedDimension);
    OdDbAlignedDimension() { setType(1); }
    OdGePoint3d xLine1Point() const { return m_xLine1; }
    void setXLine1Point(const OdGePoint3d& p) {
        assertWriteEnabled();
        m_xLine1 = p;
    }
    OdGePoint3d xLine2Point() const { return m_xLine2; }
    void setXLine2Point(const OdGePoint3d& p) {
        assertWriteEnabled();
        m_xLine2 = p;
    }
    OdGePoint3d dimLinePoint() const { return m_defPoint; }
    void setDimLinePoint(const OdGePoint3d& p) {
        assertWriteEnabled();
        m_defPoint = p;
    }
    double oblique() const { return m_oblique; }

protected:
    OdGePoint3d m_insertion, m_xLine1, m_xLine2;
    double m_rotation = 0, m_oblique = 0;
};
using OdDbAlignedDimensionPtr = OdSmartPtr<OdDbAlignedDimension>;

class OdDbRotatedDimension : public OdDbAlignedDimension {
    ODDB_DECLARE_MEMBERS(OdDbRotatedDimension);
    OdDbRotatedDimension() { setType(0); }
    double rotation() const { return m_rotation; }
    void setRotation(double a) {
        assertWriteEnabled();
        m_rotation = a;
    }
};

class OdDbRadialDimension : public OdDbDimension {
    ODDB_DECLARE_MEMBERS(OdDbRadialDimension);
    OdDbRadialDimension() { setType(4); }
    OdGePoint3d chordPoint() const { return m_chord; }
    double leaderLength() const { return m_leaderLength; }

protected:
    OdGePoint3d m_chord;
    double m_leaderLength = 0;
};

class OdDbDiametricDimension : public OdDbRadialDimension {
    ODDB_DECLARE_MEMBERS(OdDbDiametricDimension);
    OdDbDiametricDimension() { setType(3); }
};

class OdDb2LineAngularDimension : public OdDbDimension {
    ODDB_DECLARE_MEMBERS(OdDb2LineAngularDimension);
    OdDb2LineAngularDimension() { setType(2); }
    OdGePoint3d xLine1Start() const { return m_line1Start; }
    OdGePoint3d xLine1End() const { return m_line1End; }
    OdGePoint3d xLine2Start() const { return m_line2Start; }
    OdGePoint3d xLine2End() const { return m_defPoint; }
    OdGePoint3d arcPoint() const { return m_arcPoint; }

private:
    OdGePoint3d m_line1Start, m_line1End, m_line2Start, m_arcPoint;
};

class OdDb3PointAngularDimension : public OdDbDimension {
    ODDB_DECLARE_MEMBERS(OdDb3PointAngularDimension);
    OdDb3PointAngularDimension() { setType(5); }
    OdGePoint3d xLine1Point() const { return m_xLine1; }
    OdGePoint3d xLine2Point() const { return m_xLine2; }
    OdGePoint3d centerPoint() const { return m_center; }
    OdGePoint3d arcPoint() const { return m_defPoint; }

private:
    OdGePoint3d m_xLine1, m_xLine2, m_center;
};

class OdDbOrdinateDimension : public OdDbDimension {
    ODDB_DECLARE_MEMBERS(OdDbOrdinateDimension);
    OdDbOrdinateDimension() { setType(6); }
    OdGePoint3d origin() const { return m_defPoint; }
    OdGePoint3d definingPoint() const { return m_definingPoint; }
    OdGePoint3d leaderEndPoint() const { return m_leaderEnd; }
    // Measures along x (else along y).
    bool isUsingXAxis() const { return (m_typeFlags & 64) != 0; }

private:
    OdGePoint3d m_definingPoint, m_leaderEnd;
};

class OdDbArcDimension : public OdDbDimension {
    ODDB_DECLARE_MEMBERS(OdDbArcDimension);
    OdGePoint3d xLine1Point() const { return m_xLine1; }
    OdGePoint3d xLine2Point() const { return m_xLine2; }
    OdGePoint3d centerPoint() const { return m_center; }
    OdGePoint3d arcPoint() const { return m_defPoint; }

private:
    OdGePoint3d m_xLine1, m_xLine2, m_center;
};
