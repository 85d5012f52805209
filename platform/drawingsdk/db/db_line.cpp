/*
 * Implements a line as its two end points, with thickness and normal described as rare fields that
 * may be absent. Sampling and extents work from the end points alone, as the segment is straight.
 */
#include "platform/drawingsdk/db/db_line.h"

#include "platform/drawingsdk/rx/rx_class.h"

ODDB_DEFINE_MEMBERS(OdDbLine, OdDbCurve, L"LINE")

namespace {
constexpr std::array<double, 3> kZ{0, 0, 1};
constexpr uint8_t kOpt = kFieldOptional;
}  // namespace

const OdDbClassFields& OdDbLine::classFields() {
    static const OdDbClassFields fields = OdDbClassFields::derive(
        &OdDbCurve::classFields(), "LINE",
        {{"AcDbLine",
          {ODDB_RARE_FIELD(thickness, "thickness", 39, kDouble, {}, kOpt),
           ODDB_FIELD(OdDbLine, m_start, "start", 10, kPoint3d), ODDB_FIELD(OdDbLine, m_end, "end", 11, kPoint3d),
           ODDB_RARE_FIELD(normal, "extrusion", 210, kVector3d, kZ, kOpt)}}});
    return fields;
}

// Appends to what points already holds. The chord tolerance is ignored, since a straight segment
// needs no subdivision.
void OdDbLine::getSamplePoints(double, std::vector<OdGePoint3d>& points) const {
    points.push_back(m_start);
    points.push_back(m_end);
}

OdResult OdDbLine::getGeomExtents(OdGeExtents3d& extents) const {
    OdGeExtents3d e;
    e.addPoint(m_start);
    e.addPoint(m_end);
    extents = e;
    return eOk;
}

OdResult OdDbLine::getGeomExtentsTransformed(const OdGeMatrix3d& xform, OdGeExtents3d& extents) const {
    OdGeExtents3d e;
    // Moving the points before boxing them keeps the box tight: (0,0)-(10,10) turned by 45 degrees
    // gives zero width, while its turned box would be about 14 wide.
    e.addPoint(xform * m_start);
    e.addPoint(xform * m_end);
    extents = e;
    return eOk;
}

OdResult OdDbLine::transformBy(const OdGeMatrix3d& xform) {
    assertWriteEnabled();
    m_start = xform * m_start;
    m_end = xform * m_end;
    // Made unit length again, as a scaling xform also stretches the normal.
    setRareValue(&OdDbRareValues::normal, (xform * normal()).normal());
    return eOk;
}
