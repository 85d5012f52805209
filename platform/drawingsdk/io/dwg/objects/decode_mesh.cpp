// MESH entities in DWG bit order, written as their DXF groups.
#include "platform/drawingsdk/db/db_subd_mesh.h"
#include "platform/drawingsdk/io/common/dwg_read_error.h"
#include "platform/drawingsdk/io/dwg/objects/decode_helpers.h"
#include "platform/drawingsdk/io/dwg/objects/decode_state.h"
#include "platform/drawingsdk/io/dwg/objects/kind_codecs.h"
#include "platform/drawingsdk/io/dwg/objects/mesh_layout.h"
#include "platform/drawingsdk/io/dwg/objects/table_fields.h"

namespace dwgio {
namespace {

// A count and that many whole numbers (per item) in 90-groups.
void IndexList(Decoding& x, int countCode, std::size_t perItem) {
    DwgBitReader& r = x.d();
    const std::uint32_t count = static_cast<std::uint32_t>(r.BL());
    CheckCount(x, std::uint64_t{count} * perItem, 2, CountedIn::Data);
    x.w.integer(countCode, static_cast<std::int32_t>(count));
    for (std::uint64_t i = 0; i < std::uint64_t{count} * perItem; ++i) x.w.integer(kMeshIndexCode, r.BL());
}

}  // namespace

bool DecodeMesh(Decoding& x) {
    if (!MeshLayoutConfirmed(x.version())) return false;
    DwgBitReader& r = x.d();
    using M = OdDbSubDMesh;
    const std::int16_t version = r.BS();
    const bool blendCrease = r.B();
    const std::int32_t level = r.BL();
    x.WriteEntityStart("MESH");
    DxfGroupWriter& w = x.w;
    w.ascii(100, "AcDbSubDMesh");
    w.integer(Field<M, "version">.code, version);
    w.integer(Field<M, "blend_crease">.code, blendCrease ? 1 : 0);
    w.integer(Field<M, "subdivision_level">.code, level);
    const std::uint32_t vertices = static_cast<std::uint32_t>(r.BL());
    CheckCount(x, vertices, 6, CountedIn::Data);
    w.integer(kMeshVertexCountCode, static_cast<std::int32_t>(vertices));
    for (std::uint32_t i = 0; i < vertices; ++i) WritePoint(w, kMeshVertexCode, r.BD3());
    IndexList(x, kMeshFaceListCode, 1);
    IndexList(x, kMeshEdgeCountCode, 2);
    const std::uint32_t creases = static_cast<std::uint32_t>(r.BL());
    CheckCount(x, creases, 2, CountedIn::Data);
    w.integer(kMeshCreaseCountCode, static_cast<std::int32_t>(creases));
    for (std::uint32_t i = 0; i < creases; ++i) w.real(kMeshCreaseCode, r.BD());
    // Property overrides of subentities: none in the drawings that confirm the layout.
    const std::int32_t overrides = r.BL();
    if (overrides != 0) return false;
    w.integer(kMeshIndexCode, overrides);
    if (r.remaining() != 0) Fail("a mesh does not end where its fields do");
    return true;
}

}  // namespace dwgio
