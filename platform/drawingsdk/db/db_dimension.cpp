#include "platform/drawingsdk/db/db_dimension.h"

#include "platform/drawingsdk/rx/rx_class.h"

ODRX_NO_CONS_DEFINE_MEMBERS(OdDbDimension, OdDbEntity)
ODDB_DEFINE_MEMBERS(OdDbAlignedDimension, OdDbDimension, L"DIMENSION")
ODDB_DEFINE_MEMBERS(OdDbRotatedDimension, OdDbAlignedDimension, L"DIMENSION")
ODDB_DEFINE_MEMBERS(OdDbRadialDimension, OdDbDimension, L"DIMENSION")
ODDB_DEFINE_MEMBERS(OdDbDiametricDimension, OdDbRadialDimension, L"DIMENSION")
ODDB_DEFINE_MEMBERS(OdDb2LineAngularDimension, OdDbDimension, L"DIMENSION")
ODDB_DEFINE_MEMBERS(OdDb3PointAngularDimension, OdDbDimension, L"DIMENSION")
ODDB_DEFINE_MEMBERS(OdDbOrdinateDimension, OdDbDimension, L"DIMENSION")
ODDB_DEFINE_MEMBERS(OdDbArcDimension, OdDbDimension, L"ARC_DIMENSION")

namespace {
constexpr std::array<double, 3> kZ{0, 0, 1};
constexpr uint8_t kOpt = kFieldOptional;
}  // namespace

const OdDbClassFields& OdDbDimension::classFields() {
    static const OdDbClassFields fields = OdDbClassFields::derive(
        &OdDbEntity::classFields(), "DIMENSION",
        {{"AcDbDimension",
          {ODDB_FIELD(OdDbDimension, m_block, "geometry", 2, kBlock, {}, kOpt),
           ODDB_FIELD(OdDbDimension, m_defPoint, "defpoint", 10, kPoint3d),
           ODDB_FIELD(OdDbDimension, m_textPosition, "text_midpoint", 11, kPoint3d),
           ODDB_FIELD(OdDbDimension, m_typeFlags, "dimtype", 70, kInt16),
           ODDB_FIELD(OdDbDimension, m_attachment, "attachment_point", 71, kInt16, {5, 0, 0}, kOpt),
           ODDB_FIELD(OdDbDimension, m_spacingStyle, "line_spacing_style", 72, kInt16, {1, 0, 0}, kOpt),
           ODDB_FIELD(OdDbDimension, m_spacingFactor, "line_spacing_factor", 41, kDouble, {1, 0, 0}, kOpt),
           ODDB_FIELD(OdDbDimension, m_measurement, "actual_measurement", 42, kDouble, {}, kOpt),
           ODDB_FIELD(OdDbDimension, m_text, "text", 1, kString, {}, kOpt),
           ODDB_FIELD(OdDbDimension, m_textRotation, "text_rotation", 53, kAngle, {}, kOpt),
           ODDB_FIELD(OdDbDimension, m_horizontal, "horizontal_direction", 51, kAngle, {}, kOpt),
           ODDB_FIELD(OdDbDimension, m_normal, "extrusion", 210, kVector3d, kZ, kOpt),
           ODDB_FIELD(OdDbDimension, m_style, "dimstyle", 3, kDimStyle)}}});
    return fields;
}

#define ODDB_ALIGNED_FIELDS(Class)                                    \
    ODDB_FIELD(Class, m_insertion, "insert", 12, kPoint3d, {}, kOpt), \
        ODDB_FIELD(Class, m_xLine1, "defpoint2", 13, kPoint3d),       \
        ODDB_FIELD(Class, m_xLine2, "defpoint3", 14, kPoint3d),       \
        ODDB_FIELD(Class, m_rotation, "angle", 50, kAngle, {}, kOpt), \
        ODDB_FIELD(Class, m_oblique, "oblique_angle", 52, kAngle, {}, kOpt)

const OdDbClassFields& OdDbAlignedDimension::classFields() {
    static const OdDbClassFields fields =
        OdDbClassFields::derive(&OdDbDimension::classFields(), "DIMENSION",
                                {{"AcDbAlignedDimension", {ODDB_ALIGNED_FIELDS(OdDbAlignedDimension)}}});
    return fields;
}

const OdDbClassFields& OdDbRotatedDimension::classFields() {
    static const OdDbClassFields fields = OdDbClassFields::derive(
        &OdDbDimension::classFields(), "DIMENSION",
        {{"AcDbAlignedDimension", {ODDB_ALIGNED_FIELDS(OdDbRotatedDimension)}}, {"AcDbRotatedDimension", {}}});
    return fields;
}

const OdDbClassFields& OdDbRadialDimension::classFields() {
    static const OdDbClassFields fields =
        OdDbClassFields::derive(&OdDbDimension::classFields(), "DIMENSION",
                                {{"AcDbRadialDimension",
                                  {ODDB_FIELD(OdDbRadialDimension, m_chord, "defpoint4", 15, kPoint3d),
                                   ODDB_FIELD(OdDbRadialDimension, m_leaderLength, "leader_length", 40, kDouble)}}});
    return fields;
}

const OdDbClassFields& OdDbDiametricDimension::classFields() {
    static const OdDbClassFields fields =
        OdDbClassFields::derive(&OdDbDimension::classFields(), "DIMENSION",
                                {{"AcDbDiametricDimension",
                                  {ODDB_FIELD(OdDbDiametricDimension, m_chord, "defpoint4", 15, kPoint3d),
                                   ODDB_FIELD(OdDbDiametricDimension, m_leaderLength, "leader_length", 40, kDouble)}}});
    return fields;
}

const OdDbClassFields& OdDb2LineAngularDimension::classFields() {
    static const OdDbClassFields fields =
        OdDbClassFields::derive(&OdDbDimension::classFields(), "DIMENSION",
                                {{"AcDb2LineAngularDimension",
                                  {ODDB_FIELD(OdDb2LineAngularDimension, m_line1Start, "defpoint2", 13, kPoint3d),
                                   ODDB_FIELD(OdDb2LineAngularDimension, m_line1End, "defpoint3", 14, kPoint3d),
                                   ODDB_FIELD(OdDb2LineAngularDimension, m_line2Start, "defpoint4", 15, kPoint3d),
                                   ODDB_FIELD(OdDb2LineAngularDimension, m_arcPoint, "defpoint5", 16, kPoint3d)}}});
    return fields;
}

const OdDbClassFields& OdDb3PointAngularDimension::classFields() {
    static const OdDbClassFields fields =
        OdDbClassFields::derive(&OdDbDimension::classFields(), "DIMENSION",
                                {{"AcDb3PointAngularDimension",
                                  {ODDB_FIELD(OdDb3PointAngularDimension, m_xLine1, "defpoint2", 13, kPoint3d),
                                   ODDB_FIELD(OdDb3PointAngularDimension, m_xLine2, "defpoint3", 14, kPoint3d),
                                   ODDB_FIELD(OdDb3PointAngularDimension, m_center, "defpoint4", 15, kPoint3d)}}});
    return fields;
}

const OdDbClassFields& OdDbOrdinateDimension::classFields() {
    static const OdDbClassFields fields =
        OdDbClassFields::derive(&OdDbDimension::classFields(), "DIMENSION",
                                {{"AcDbOrdinateDimension",
                                  {ODDB_FIELD(OdDbOrdinateDimension, m_definingPoint, "defpoint2", 13, kPoint3d),
                                   ODDB_FIELD(OdDbOrdinateDimension, m_leaderEnd, "defpoint3", 14, kPoint3d)}}});
    return fields;
}

const OdDbClassFields& OdDbArcDimension::classFields() {
    static const OdDbClassFields fields =
        OdDbClassFields::derive(&OdDbDimension::classFields(), "ARC_DIMENSION",
                                {{"AcDbArcDimension",
                                  {ODDB_FIELD(OdDbArcDimension, m_xLine1, "defpoint2", 13, kPoint3d),
                                   ODDB_FIELD(OdDbArcDimension, m_xLine2, "defpoint3", 14, kPoint3d),
                                   ODDB_FIELD(OdDbArcDimension, m_center, "defpoint4", 15, kPoint3d)},
                                  40}});
    return fields;
}
