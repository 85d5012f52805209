#include "platform/drawingsdk/db/db_face.h"

#include "platform/drawingsdk/rx/rx_class.h"

ODDB_DEFINE_MEMBERS(OdDbFace, OdDbEntity, L"3DFACE")

namespace {
constexpr uint8_t kOpt = kFieldOptional;
}  // namespace

const OdDbClassFields& OdDbFace::classFields() {
    static const OdDbClassFields fields = OdDbClassFields::derive(
        &OdDbEntity::classFields(), "3DFACE",
        {{"AcDbFace",
          {ODDB_FIELD(OdDbFace, m_c0, "vtx0", 10, kPoint3d), ODDB_FIELD(OdDbFace, m_c1, "vtx1", 11, kPoint3d),
           ODDB_FIELD(OdDbFace, m_c2, "vtx2", 12, kPoint3d), ODDB_FIELD(OdDbFace, m_c3, "vtx3", 13, kPoint3d),
           ODDB_FIELD(OdDbFace, m_invisibleEdges, "invisible_edge", 70, kInt16, {}, kOpt)}}});
    return fields;
}

void OdDbFace::setVertexAt(int index, const OdGePoint3d& p) {
    assertWriteEnabled();
    (index == 0 ? m_c0 : index == 1 ? m_c1 : index == 2 ? m_c2 : m_c3) = p;
}

OdResult OdDbFace::getGeomExtents(OdGeExtents3d& extents) const {
    OdGeExtents3d e;
    for (int i = 0; i < 4; ++i) e.addPoint(getVertexAt(i));
    extents = e;
    return eOk;
}
