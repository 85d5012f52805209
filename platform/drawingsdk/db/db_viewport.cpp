#include "platform/drawingsdk/db/db_viewport.h"

#include "platform/drawingsdk/db/db_database.h"
#include "platform/drawingsdk/db/db_kept_ucs.h"
#include "platform/drawingsdk/rx/rx_class.h"

ODDB_DEFINE_MEMBERS(OdDbViewport, OdDbEntity, L"VIEWPORT")

const OdDbClassFields& OdDbViewport::classFields() {
    static const OdDbClassFields fields = OdDbClassFields::derive(
        &OdDbEntity::classFields(), "VIEWPORT",
        {{"AcDbViewport",
          {ODDB_FIELD(OdDbViewport, m_center, "center", 10, kPoint3d),
           ODDB_FIELD(OdDbViewport, m_width, "width", 40, kDouble),
           ODDB_FIELD(OdDbViewport, m_height, "height", 41, kDouble),
           ODDB_FIELD(OdDbViewport, m_status, "status", 68, kInt16), ODDB_FIELD(OdDbViewport, m_id, "id", 69, kInt16),
           ODDB_FIELD(OdDbViewport, m_viewCenter, "view_center_point", 12, kPoint2d),
           ODDB_FIELD(OdDbViewport, m_snapBase, "snap_base_point", 13, kPoint2d),
           ODDB_FIELD(OdDbViewport, m_snapSpacing, "snap_spacing", 14, kPoint2d),
           ODDB_FIELD(OdDbViewport, m_gridSpacing, "grid_spacing", 15, kPoint2d),
           ODDB_FIELD(OdDbViewport, m_viewDirection, "view_direction_vector", 16, kVector3d),
           ODDB_FIELD(OdDbViewport, m_target, "view_target_point", 17, kPoint3d),
           ODDB_FIELD(OdDbViewport, m_lens, "perspective_lens_length", 42, kDouble),
           ODDB_FIELD(OdDbViewport, m_front, "front_clip_plane_z_value", 43, kDouble),
           ODDB_FIELD(OdDbViewport, m_back, "back_clip_plane_z_value", 44, kDouble),
           ODDB_FIELD(OdDbViewport, m_viewHeight, "view_height", 45, kDouble),
           ODDB_FIELD(OdDbViewport, m_snapAngle, "snap_angle", 50, kAngle),
           ODDB_FIELD(OdDbViewport, m_twist, "view_twist_angle", 51, kAngle),
           ODDB_FIELD(OdDbViewport, m_circleSides, "circle_zoom", 72, kInt16),
           ODDB_FIELD(OdDbViewport, m_statusFlags, "flags", 90, kInt32)}}});
    return fields;
}

OdDbObjectId OdDbViewport::nonRectClipEntityId() const {
    OdDbDatabase* db = database();
    for (const auto& g : keptGroups()) {
        OdDbHandle h;
        if (g.slot == 2 && g.code == 340 && db && OdDbHandle::parse(g.text, h)) return db->getOdDbObjectId(h);
    }
    return {};
}

std::vector<OdDbObjectId> OdDbViewport::frozenLayers() const {
    std::vector<OdDbObjectId> ids;
    OdDbDatabase* db = database();
    for (const auto& g : keptGroups()) {
        OdDbHandle h;
        if (g.slot == 2 && g.code == 331 && db && OdDbHandle::parse(g.text, h)) ids.push_back(db->getOdDbObjectId(h));
    }
    return ids;
}

OdResult OdDbViewport::getGeomExtents(OdGeExtents3d& extents) const {
    extents = OdGeExtents3d(m_center - OdGeVector3d(m_width / 2, m_height / 2, 0),
                            m_center + OdGeVector3d(m_width / 2, m_height / 2, 0));
    return eOk;
}

void OdDbViewport::getUcs(OdGePoint3d& origin, OdGeVector3d& xAxis, OdGeVector3d& yAxis) const {
    const OdDbKeptUcs ucs = odDbKeptUcs(keptGroups());
    origin = ucs.origin;
    xAxis = ucs.xAxis;
    yAxis = ucs.yAxis;
}

double OdDbViewport::elevation() const { return odDbKeptUcs(keptGroups()).elevation; }
