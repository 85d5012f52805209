/*
 * Reads, writes and bounds section planes. Single values go through the field table, while the two
 * vertex lists and the settings reference pass through dxfInGroup and dxfOutGroups, which must
 * agree on the group codes. Both act only in the section's own subclass slot and leave the rest to
 * OdDbEntity.
 */
#include "platform/drawingsdk/db/db_section.h"

#include <array>

#include "platform/drawingsdk/rx/rx_class.h"

ODDB_DEFINE_MEMBERS(OdDbSection, OdDbEntity, L"SECTIONOBJECT")

namespace {
constexpr std::array<double, 3> kZ{0, 0, 1};

// Slots count from one and the section's subclass is the last in the table, so its slot equals the
// table's size.
bool isOwnSlot(int slot) { return slot == static_cast<int>(OdDbSection::classFields().subclasses.size()); }
}  // namespace

const OdDbClassFields& OdDbSection::classFields() {
    // Groups 62 and 420 both land in m_indicatorColor, as an indexed and a true color of the same
    // indicator.
    static const OdDbClassFields fields = OdDbClassFields::derive(
        &OdDbEntity::classFields(), "SECTIONOBJECT",
        {{"AcDbSection",
          {ODDB_FIELD(OdDbSection, m_state, "state", 90, kInt32, {1, 0, 0}),
           ODDB_FIELD(OdDbSection, m_flags, "flags", 91, kInt32), ODDB_FIELD(OdDbSection, m_name, "name", 1, kString),
           ODDB_FIELD(OdDbSection, m_verticalDirection, "vertical_direction", 10, kVector3d, kZ),
           ODDB_FIELD(OdDbSection, m_topHeight, "top_height", 40, kDouble),
           ODDB_FIELD(OdDbSection, m_bottomHeight, "bottom_height", 41, kDouble),
           ODDB_FIELD(OdDbSection, m_indicatorTransparency, "indicator_transparency", 70, kInt16, {70, 0, 0}),
           ODDB_FIELD(OdDbSection, m_indicatorColor, "indicator_color", 62, kColor, {9, 0, 0}),
           ODDB_FIELD(OdDbSection, m_indicatorColor, "indicator_true_color", 420, kTrueColor)}}});
    return fields;
}

// The slot is checked first because DXF codes are reused between subclasses: an 11 or a 360
// elsewhere is not a section vertex or its settings.
bool OdDbSection::dxfInGroup(int slot, const OdDbDxfGroup& g, OdDbDxfReadContext& context) {
    if (isOwnSlot(slot)) {
        switch (g.code) {
            case kVertexCount:
            case kBackLineCount: return true;  // the lists are as long as their points
            case kVertex:
            // A point arrives as three groups ten apart, so a vertex is 11, 21 and 31, and a back
            // line vertex 12, 22 and 32.
            case kVertex + 10:
            case kVertex + 20: return odDbReadRepeatedPoint(m_vertices, kVertex, g);
            case kBackLineVertex:
            case kBackLineVertex + 10:
            case kBackLineVertex + 20: return odDbReadRepeatedPoint(m_backLine, kBackLineVertex, g);
            case kSettings: m_settings = context.idFromHandle(g.text); return true;
            default: break;
        }
    }
    return OdDbEntity::dxfInGroup(slot, g, context);
}

void OdDbSection::dxfOutGroups(int slot, OdDbDxfFiler& filer) const {
    // The base class writes first, so the lists come after the fields.
    OdDbEntity::dxfOutGroups(slot, filer);
    if (!isOwnSlot(slot)) return;
    // Counts are taken from the lists at writing time and cannot drift from the points that
    // follow.
    filer.wrInt32(kVertexCount, static_cast<int32_t>(m_vertices.size()));
    for (const OdGePoint3d& p : m_vertices) filer.wrPoint3d(kVertex, p);
    filer.wrInt32(kBackLineCount, static_cast<int32_t>(m_backLine.size()));
    for (const OdGePoint3d& p : m_backLine) filer.wrPoint3d(kBackLineVertex, p);
    filer.wrObjectId(kSettings, m_settings);
}

OdResult OdDbSection::getGeomExtents(OdGeExtents3d& extents) const {
    OdGeExtents3d e;
    for (const auto* line : {&m_vertices, &m_backLine})
        for (const OdGePoint3d& p : *line) e.addPoint(p);
    // With both lists empty no point was added, and the caller's extents are left as they were.
    if (!e.isValidExtents()) return eNotApplicable;
    extents = e;
    return eOk;
}
