/*
 * Describes the vertex classes to the database as tables that tie members to field names and
 * numeric codes. The members themselves all live in OdDbVertex, and each derived class lists the
 * ones that apply to it. All the tables carry the name "VERTEX", so the kinds differ by their
 * marker string.
 */
#include "platform/drawingsdk/db/db_vertex.h"

#include "platform/drawingsdk/rx/rx_class.h"

ODRX_NO_CONS_DEFINE_MEMBERS(OdDbVertex, OdDbEntity)
ODDB_DEFINE_MEMBERS(OdDb2dVertex, OdDbVertex, L"VERTEX")
ODDB_DEFINE_MEMBERS(OdDb3dPolylineVertex, OdDbVertex, L"VERTEX")
ODDB_DEFINE_MEMBERS(OdDbPolyFaceMeshVertex, OdDbVertex, L"VERTEX")
ODDB_DEFINE_MEMBERS(OdDbFaceRecord, OdDbVertex, L"VERTEX")
ODDB_DEFINE_MEMBERS(OdDbPolygonMeshVertex, OdDbVertex, L"VERTEX")

namespace {
constexpr uint8_t kOpt = kFieldOptional;
}  // namespace

const OdDbClassFields& OdDbVertex::classFields() {
    // A function-local static is built on the first call, and building it calls the base class's
    // function first. The parent table therefore exists in time, whatever the order of static
    // initialisation between source files.
    static const OdDbClassFields fields =
        OdDbClassFields::derive(&OdDbEntity::classFields(), "VERTEX", {{"AcDbVertex", {}}});
    return fields;
}

int16_t OdDbVertex::faceIndex(int corner) const {
    // The mask wraps any corner into 0 to 3, so 4 reads the first corner and default can only mean
    // 3.
    switch (corner & 3) {
        case 0: return m_face0;
        case 1: return m_face1;
        case 2: return m_face2;
        default: return m_face3;
    }
}

const OdDbClassFields& OdDb2dVertex::classFields() {
    static const OdDbClassFields fields = OdDbClassFields::derive(
        &OdDbVertex::classFields(), "VERTEX",
        {{"AcDb2dVertex",
          {ODDB_FIELD(OdDb2dVertex, m_position, "location", 10, kPoint3d),
           ODDB_FIELD(OdDb2dVertex, m_startWidth, "start_width", 40, kDouble, {}, kOpt),
           ODDB_FIELD(OdDb2dVertex, m_endWidth, "end_width", 41, kDouble, {}, kOpt),
           ODDB_FIELD(OdDb2dVertex, m_bulge, "bulge", 42, kDouble, {}, kOpt),
           ODDB_FIELD(OdDb2dVertex, m_vertexFlags, "flags", 70, kInt16),
           ODDB_FIELD(OdDb2dVertex, m_tangent, "tangent", 50, kAngle, {}, kOpt),
           ODDB_FIELD(OdDb2dVertex, m_vertexId, "vertex_id", 91, kInt32, {}, kOpt, OdDb::vAC24)}}});
    return fields;
}

OdDb::Vertex2dType OdDb2dVertex::vertexType() const {
    // The order decides when several bits are set: flags of 17 contain 16 and 1 and give a spline
    // control vertex.
    if (m_vertexFlags & 16) return OdDb::k2dSplineCtlVertex;
    if (m_vertexFlags & 8) return OdDb::k2dSplineFitVertex;
    if (m_vertexFlags & 1) return OdDb::k2dCurveFitVertex;
    return OdDb::k2dVertex;
}

// Extra takes further field entries, and ##Extra drops the comma before it when there are none.
// The commas inside an ODDB_FIELD call do not split the arguments, because its parentheses protect
// them.
#define ODDB_VERTEX_KIND(Class, Marker, Extra...)                                                          \
    const OdDbClassFields& Class::classFields() {                                                          \
        static const OdDbClassFields fields =                                                              \
            OdDbClassFields::derive(&OdDbVertex::classFields(), "VERTEX",                                  \
                                    {{Marker,                                                              \
                                      {ODDB_FIELD(Class, m_position, "location", 10, kPoint3d),            \
                                       ODDB_FIELD(Class, m_vertexFlags, "flags", 70, kInt16), ##Extra}}}); \
        return fields;                                                                                     \
    }

// The first three kinds need only position and flags. The face record adds the four indices that
// faceIndex returns.
ODDB_VERTEX_KIND(OdDb3dPolylineVertex, "AcDb3dPolylineVertex")
ODDB_VERTEX_KIND(OdDbPolyFaceMeshVertex, "AcDbPolyFaceMeshVertex")
ODDB_VERTEX_KIND(OdDbPolygonMeshVertex, "AcDbPolygonMeshVertex")
ODDB_VERTEX_KIND(OdDbFaceRecord, "AcDbFaceRecord", ODDB_FIELD(OdDbFaceRecord, m_face0, "vtx0", 71, kInt16, {}, kOpt),
                 ODDB_FIELD(OdDbFaceRecord, m_face1, "vtx1", 72, kInt16, {}, kOpt),
                 ODDB_FIELD(OdDbFaceRecord, m_face2, "vtx2", 73, kInt16, {}, kOpt),
                 ODDB_FIELD(OdDbFaceRecord, m_face3, "vtx3", 74, kInt16, {}, kOpt))
