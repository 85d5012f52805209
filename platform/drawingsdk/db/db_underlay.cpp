/*
 * Lays out the stored fields of PDF underlays and their definitions, and works out where a clipped
 * underlay lies in the drawing. The clip points are no member: clipBoundary() reads them afresh
 * from the kept groups, clipFrame() completes and transforms them, and getGeomExtents() boxes the
 * result. Nothing is cached, so a changed position, scale, rotation or normal shows in the next
 * call.
 */
#include "platform/drawingsdk/db/db_underlay.h"

#include <array>

#include "platform/drawingsdk/db/db_kept_group_cursor.h"
#include "platform/drawingsdk/ge/ge_matrix3d.h"
#include "platform/drawingsdk/rx/rx_class.h"

ODDB_DEFINE_MEMBERS(OdDbPdfDefinition, OdDbObject, L"PDFDEFINITION")
ODDB_DEFINE_MEMBERS(OdDbPdfReference, OdDbEntity, L"PDFUNDERLAY")

namespace {
constexpr uint8_t kOpt = kFieldOptional;
constexpr std::array<double, 3> kZ{0, 0, 1};
}  // namespace

const OdDbClassFields& OdDbPdfDefinition::classFields() {
    static const OdDbClassFields fields =
        OdDbClassFields::derive(nullptr, "PDFDEFINITION",
                                {{"AcDbUnderlayDefinition",
                                  {ODDB_FIELD(OdDbPdfDefinition, m_fileName, "filename", 1, kString),
                                   ODDB_FIELD(OdDbPdfDefinition, m_itemName, "name", 2, kString)}}});
    return fields;
}

// The clip boundary's points (groups 11) follow the fields as the kept groups of the subclass.
const OdDbClassFields& OdDbPdfReference::classFields() {
    // Built once, on the first call, on top of the entity's own fields. The values in braces agree
    // with the member initializers in the header (scale 1, flags 2 for kOn, contrast 100), so
    // change both together.
    static const OdDbClassFields fields =
        OdDbClassFields::derive(&OdDbEntity::classFields(), "PDFUNDERLAY",
                                {{"AcDbUnderlayReference",
                                  {ODDB_FIELD(OdDbPdfReference, m_definition, "definition_handle", 340, kObjectId),
                                   ODDB_FIELD(OdDbPdfReference, m_position, "insert", 10, kPoint3d),
                                   ODDB_FIELD(OdDbPdfReference, m_scaleX, "xscale", 41, kDouble, {1, 0, 0}),
                                   ODDB_FIELD(OdDbPdfReference, m_scaleY, "yscale", 42, kDouble, {1, 0, 0}),
                                   ODDB_FIELD(OdDbPdfReference, m_scaleZ, "zscale", 43, kDouble, {1, 0, 0}),
                                   ODDB_FIELD(OdDbPdfReference, m_rotation, "rotation", 50, kAngle, {}, kOpt),
                                   ODDB_FIELD(OdDbPdfReference, m_normal, "extrusion", 210, kVector3d, kZ, kOpt),
                                   ODDB_FIELD(OdDbPdfReference, m_flags, "flags", 280, kInt16, {2, 0, 0}),
                                   ODDB_FIELD(OdDbPdfReference, m_contrast, "contrast", 281, kInt16, {100, 0, 0}),
                                   ODDB_FIELD(OdDbPdfReference, m_fade, "fade", 282, kInt16)}}});
    return fields;
}

std::vector<OdGePoint2d> OdDbPdfReference::clipBoundary() const {
    std::vector<OdGePoint2d> pts;
    // The index comes from the size of the field table, so it follows when a subclass is added
    // there.
    OdDbKeptGroupCursor c(keptGroups(), static_cast<int>(classFields().subclasses.size()));
    while (c.seek(11)) pts.push_back(c.point(11));
    return pts;
}

std::vector<OdGePoint3d> OdDbPdfReference::clipFrame() const {
    std::vector<OdGePoint2d> boundary = clipBoundary();
    // Two points are opposite corners: (0,0) and (4,3) become (0,0), (4,0), (4,3), (0,3). Any
    // other count is taken as the outline itself.
    if (boundary.size() == 2) {
        const OdGePoint2d a = boundary[0], b = boundary[1];
        boundary = {a, {b.x, a.y}, b, {a.x, b.y}};
    }
    // Applied from right to left: scale, turn, tilt into the normal's plane, then move. The
    // position comes last, so it is neither scaled nor turned. With scale 2, a quarter turn,
    // normal z and position (10,0,0), the point (1,0) goes to (2,0), (0,2) and ends at (10,2).
    const OdGeMatrix3d toWorld = OdGeMatrix3d::translation(m_position.asVector()) *
                                 OdGeMatrix3d::planeToWorld(m_normal) *
                                 OdGeMatrix3d::rotation(m_rotation, OdGeVector3d::kZAxis) *
                                 OdGeMatrix3d::scaling(OdGeVector3d(m_scaleX, m_scaleY, m_scaleZ));
    std::vector<OdGePoint3d> frame;
    frame.reserve(boundary.size());
    for (const OdGePoint2d& p : boundary) frame.push_back(toWorld * OdGePoint3d(p.x, p.y, 0));
    return frame;
}

OdResult OdDbPdfReference::getGeomExtents(OdGeExtents3d& extents) const {
    if (!isClipped()) return eNotApplicable;
    const std::vector<OdGePoint3d> frame = clipFrame();
    // Two points have become four by now, so this catches a boundary of none or one. The caller's
    // extents stay untouched on both failures.
    if (frame.size() < 3) return eNotApplicable;
    OdGeExtents3d e;
    for (const OdGePoint3d& p : frame) e.addPoint(p);
    extents = e;
    return eOk;
}
