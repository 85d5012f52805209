/*
 * Reads, writes and samples leaders. Single values go through the field table, on top of the
 * curve's own fields; the vertices, a list of varying length, are handled by hand in dxfInGroup
 * and dxfOutGroups, which must agree on codes 76 and 10.
 */
#include "platform/drawingsdk/db/db_leader.h"

#include "platform/drawingsdk/rx/rx_class.h"

ODDB_DEFINE_MEMBERS(OdDbLeader, OdDbCurve, L"LEADER")

namespace {
constexpr std::array<double, 3> kZ{0, 0, 1};
constexpr uint8_t kOpt = kFieldOptional;
}  // namespace

const OdDbClassFields& OdDbLeader::classFields() {
    static const OdDbClassFields fields = OdDbClassFields::derive(
        &OdDbCurve::classFields(), "LEADER",
        {{"AcDbLeader",
          {ODDB_FIELD(OdDbLeader, m_dimStyle, "dimstyle", 3, kDimStyle),
           ODDB_FIELD(OdDbLeader, m_arrow, "has_arrowhead", 71, kInt16),
           ODDB_FIELD(OdDbLeader, m_pathType, "path_type", 72, kInt16),
           ODDB_FIELD(OdDbLeader, m_creation, "annotation_type", 73, kInt16),
           ODDB_FIELD(OdDbLeader, m_hookDirection, "hookline_direction", 74, kInt16),
           ODDB_FIELD(OdDbLeader, m_hookFlag, "has_hookline", 75, kInt16),
           ODDB_FIELD(OdDbLeader, m_textHeight, "text_height", 40, kDouble, {1, 0, 0}, kOpt),
           ODDB_FIELD(OdDbLeader, m_textWidth, "text_width", 41, kDouble, {1, 0, 0}, kOpt),
           ODDB_FIELD(OdDbLeader, m_annotation, "annotation_handle", 340, kObjectId, {}, kOpt),
           ODDB_FIELD(OdDbLeader, m_normal, "extrusion", 210, kVector3d, kZ, kOpt),
           ODDB_FIELD(OdDbLeader, m_horizontal, "horizontal_direction", 211, kVector3d, {1, 0, 0}, kOpt),
           ODDB_FIELD(OdDbLeader, m_blockOffset, "leader_offset_block_ref", 212, kVector3d, {}, kOpt),
           ODDB_FIELD(OdDbLeader, m_annotationOffset, "leader_offset_annotation", 213, kVector3d, {}, kOpt)}}});
    return fields;
}

bool OdDbLeader::dxfInGroup(int slot, const OdDbDxfGroup& g, OdDbDxfReadContext& context) {
    // The vertex count is accepted and dropped, since the list grows with the points that arrive.
    if (g.code == 76) return true;
    // Taken before the base class sees them: x, y and z come as separate groups and repeat for
    // each vertex, which a field holding one value can't take.
    if (g.code == 10 || g.code == 20 || g.code == 30) return odDbReadRepeatedPoint(m_vertices, 10, g);
    return OdDbCurve::dxfInGroup(slot, g, context);
}

void OdDbLeader::dxfOutGroups(int slot, OdDbDxfFiler& filer) const {
    OdDbCurve::dxfOutGroups(slot, filer);
    // Without this test the vertices would be written again for other slots.
    if (slot != 2) return;
    // The count goes ahead of the points: three vertices give 76 with 3, then three points under
    // 10.
    filer.wrInt16(76, static_cast<int16_t>(m_vertices.size()));
    for (const auto& p : m_vertices) filer.wrPoint3d(10, p);
}

// Appends after points already in the list. The vertices themselves are the samples, so the
// tolerance has no effect.
void OdDbLeader::getSamplePoints(double, std::vector<OdGePoint3d>& points) const {
    points.insert(points.end(), m_vertices.begin(), m_vertices.end());
}
