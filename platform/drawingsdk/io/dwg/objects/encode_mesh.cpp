// MESH entities in DWG bit order, taken from their DXF groups.
#include "platform/drawingsdk/db/db_subd_mesh.h"
#include "platform/drawingsdk/io/dwg/container/bit_writer.h"
#include "platform/drawingsdk/io/dwg/objects/encode_helpers.h"
#include "platform/drawingsdk/io/dwg/objects/encode_state.h"
#include "platform/drawingsdk/io/dwg/objects/group_cursor.h"
#include "platform/drawingsdk/io/dwg/objects/kind_codecs.h"
#include "platform/drawingsdk/io/dwg/objects/mesh_layout.h"
#include "platform/drawingsdk/io/dwg/objects/table_fields.h"

namespace dwgio {
namespace {

// The count group, then as many 90-groups (per item) as follow it; the count written is what
// the groups hold.
void IndexList(GroupCursor& c, DwgBitWriter& w, int countCode, std::size_t perItem) {
    c.Int(countCode);
    std::vector<std::int32_t> indices;
    while (c.Next(kMeshIndexCode)) indices.push_back(c.Int(kMeshIndexCode));
    indices.resize(indices.size() / perItem * perItem);
    w.BL(static_cast<std::int32_t>(indices.size() / perItem));
    for (std::int32_t i : indices) w.BL(i);
}

}  // namespace

std::uint16_t EncodeMesh(Encoding& x, std::uint16_t type) {
    const GroupView v = x.g.Subclass("AcDbSubDMesh");
    // A mesh kept as data has none of its own groups.
    if (v.empty() || !MeshLayoutConfirmed(x.version())) return 0;
    using M = OdDbSubDMesh;
    DwgBitWriter& w = x.d();
    w.BS(static_cast<std::int16_t>(v.Int(Field<M, "version">)));
    w.B(v.Int(Field<M, "blend_crease">) != 0);
    w.BL(static_cast<std::int32_t>(v.Int(Field<M, "subdivision_level">)));
    const CapturedGroup* lists = v.Find(kMeshVertexCountCode);
    GroupCursor c(lists ? GroupView(lists + 1, v.end()) : GroupView());
    std::vector<DwgPoint3> vertices;
    while (c.Next(kMeshVertexCode)) {
        const double px = c.Real(kMeshVertexCode), py = c.Real(kMeshVertexCode + 10), pz = c.Real(kMeshVertexCode + 20);
        vertices.push_back({px, py, pz});
    }
    w.BL(static_cast<std::int32_t>(vertices.size()));
    for (const DwgPoint3& p : vertices) w.BD3(p);
    IndexList(c, w, kMeshFaceListCode, 1);
    IndexList(c, w, kMeshEdgeCountCode, 2);
    c.Int(kMeshCreaseCountCode);
    std::vector<double> creases;
    while (c.Next(kMeshCreaseCode)) creases.push_back(c.Real(kMeshCreaseCode));
    w.BL(static_cast<std::int32_t>(creases.size()));
    for (double crease : creases) w.BD(crease);
    // Property overrides of subentities are not known in their DWG form: such a mesh is left out.
    if (c.Int(kMeshIndexCode) != 0) return 0;
    w.BL(0);
    return type;
}

}  // namespace dwgio
