/*
 * Decodes subdivision meshes from their kept DXF groups and derives face outlines and extents from
 * them. Only the version, crease blending and subdivision level are members; from group 92 on the
 * lists stay as read. meshData parses them at each call, and both faceCorners and getGeomExtents
 * start from it, so callers needing several results repeat that work.
 */
#include "platform/drawingsdk/db/db_subd_mesh.h"

#include "platform/drawingsdk/db/db_kept_group_cursor.h"
#include "platform/drawingsdk/rx/rx_class.h"

ODDB_DEFINE_MEMBERS(OdDbSubDMesh, OdDbEntity, L"MESH")

// The vertex count opens the lists, which stay as the file gave them.
const OdDbClassFields& OdDbSubDMesh::classFields() {
    static const OdDbClassFields fields =
        OdDbClassFields::derive(&OdDbEntity::classFields(), "MESH",
                                {{"AcDbSubDMesh",
                                  {ODDB_FIELD(OdDbSubDMesh, m_version, "version", 71, kInt16, {2, 0, 0}),
                                   ODDB_FIELD(OdDbSubDMesh, m_blendCrease, "blend_crease", 72, kBool),
                                   ODDB_FIELD(OdDbSubDMesh, m_subdivisionLevel, "subdivision_level", 91, kInt32)},
                                  92}});
    return fields;
}

namespace {

// Reads a count group and the 90s after it. The count is in items: 12 edges of two vertices each
// ask for 24 indices. A missing count gives an empty list, and a run of 90s that ends early gives
// a shorter one.
std::vector<int32_t> Indices(OdDbKeptGroupCursor& c, int countCode, int perItem) {
    std::vector<int32_t> out;
    if (!c.seek(countCode)) return out;
    const size_t count = c.boundedCount(c.integer(countCode) * perItem);
    out.reserve(count);
    for (size_t i = 0; i < count && c.atCode(90); ++i) out.push_back(static_cast<int32_t>(c.integer(90)));
    return out;
}

}  // namespace

OdDbSubDMeshData OdDbSubDMesh::meshData() const {
    OdDbSubDMeshData mesh;
    // Slots count from one and subclass indices from zero, hence the added 1.
    OdDbKeptGroupCursor c(keptGroups(), classFields().subclassIndex("AcDbSubDMesh") + 1);
    if (c.seek(92)) {
        const size_t count = c.boundedCount(c.integer(92));
        mesh.vertices.reserve(count);
        for (size_t i = 0; i < count && c.atCode(10); ++i) {
            // Separate declarators read x, y and z in file order; as arguments of one call their
            // order of evaluation would be unspecified.
            const double x = c.real(10), y = c.real(20), z = c.real(30);
            mesh.vertices.emplace_back(x, y, z);
        }
    }
    // The face count covers list entries, not faces: six four-sided faces take 6 * 5 = 30.
    mesh.faces = Indices(c, 93, 1);
    mesh.edges = Indices(c, 94, 2);
    if (c.seek(95)) {
        const size_t count = c.boundedCount(c.integer(95));
        for (size_t i = 0; i < count && c.atCode(140); ++i) mesh.creases.push_back(c.real(140));
    }
    return mesh;
}

std::vector<std::vector<OdGePoint3d>> OdDbSubDMesh::faceCorners() const {
    const OdDbSubDMeshData mesh = meshData();
    std::vector<std::vector<OdGePoint3d>> out;
    // The loop has no step of its own: i moves past the corner count here and past the corners at
    // the end.
    for (size_t i = 0; i < mesh.faces.size();) {
        const int32_t corners = mesh.faces[i++];
        // A bad count hides where the next face starts, so reading ends. In 3, 0, 1, 2, 4, 0 the
        // first face is kept, but the 4 has only one entry left after it.
        if (corners < 0 || static_cast<size_t>(corners) > mesh.faces.size() - i) break;
        std::vector<OdGePoint3d> face;
        for (int32_t k = 0; k < corners; ++k) {
            const int32_t v = mesh.faces[i + static_cast<size_t>(k)];
            // Ends only this face, which then comes out short and is not added.
            if (v < 0 || static_cast<size_t>(v) >= mesh.vertices.size()) break;
            face.push_back(mesh.vertices[static_cast<size_t>(v)]);
        }
        if (face.size() == static_cast<size_t>(corners)) out.push_back(std::move(face));
        // Advances by the full corner count even for a dropped face, so the next one is read from
        // its proper start.
        i += static_cast<size_t>(corners);
    }
    return out;
}

OdResult OdDbSubDMesh::getGeomExtents(OdGeExtents3d& extents) const {
    const OdDbSubDMeshData mesh = meshData();
    if (mesh.vertices.empty()) return eNotApplicable;
    OdGeExtents3d e;
    // Every vertex counts, including those no face uses.
    for (const OdGePoint3d& p : mesh.vertices) e.addPoint(p);
    extents = e;
    return eOk;
}
