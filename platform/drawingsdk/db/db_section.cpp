#include "platform/drawingsdk/db/db_section.h"

#include <array>

#include "platform/drawingsdk/db/db_kept_group_cursor.h"
#include "platform/drawingsdk/rx/rx_class.h"

ODDB_DEFINE_MEMBERS(OdDbSection, OdDbEntity, L"SECTIONOBJECT")

namespace {
constexpr std::array<double, 3> kZ{0, 0, 1};
}  // namespace

const OdDbClassFields& OdDbSection::classFields() {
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
           ODDB_FIELD(OdDbSection, m_indicatorColor, "indicator_true_color", 420, kTrueColor)},
          kVertexCount}});
    return fields;
}

std::vector<OdGePoint3d> OdDbSection::points(int countCode, int pointCode) const {
    OdDbKeptGroupCursor c(keptGroups(), static_cast<int>(classFields().subclasses.size()));
    std::vector<OdGePoint3d> pts;
    if (!c.seek(countCode)) return pts;
    const size_t count = c.boundedCount(c.integer(countCode));
    for (size_t i = 0; i < count && c.atCode(pointCode); ++i) {
        const double x = c.real(pointCode), y = c.real(pointCode + 10), z = c.real(pointCode + 20);
        pts.emplace_back(x, y, z);
    }
    return pts;
}

OdResult OdDbSection::getGeomExtents(OdGeExtents3d& extents) const {
    OdGeExtents3d e;
    for (const auto& line : {vertices(), backLineVertices()})
        for (const OdGePoint3d& p : line) e.addPoint(p);
    if (!e.isValidExtents()) return eNotApplicable;
    extents = e;
    return eOk;
}
