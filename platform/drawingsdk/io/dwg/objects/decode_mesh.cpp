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

// A count and that many whole numbers per item.
std::vector<std::int32_t> IndexList(Decoding& x, std::size_t perItem) {
    // The count is taken as unsigned and multiplied in 64 bits, so it cannot wrap: 3 edges of 2
    // numbers give 6, and even the largest 32-bit count doubled still fits.
    const std::uint64_t count = static_cast<std::uint32_t>(x.d().BL()) * std::uint64_t{perItem};
    CheckCount(x, count, 2, CountedIn::Data);
    std::vector<std::int32_t> list(count);
    for (std::int32_t& v : list) v = x.d().BL();
    return list;
}

void WriteIndexList(DxfGroupWriter& w, int countCode, const std::vector<std::int32_t>& list, std::size_t perItem) {
    // Undoes the multiplication in IndexList, so 6 edge numbers are announced as 3 edges.
    w.integer(countCode, static_cast<std::int64_t>(list.size() / perItem));
    for (std::int32_t v : list) w.integer(kMeshIndexCode, v);
}

}  // namespace

// Reads the complete mesh before writing, so both refusals and the check for leftover bits come
// before the first output group.
bool DecodeMesh(Decoding& x) {
    if (!MeshLayoutConfirmed(x.version())) return false;
    DwgBitReader& r = x.d();
    const std::int16_t version = r.BS();
    const bool blendCrease = r.B();
    const std::int32_t level = r.BL();
    const std::uint32_t vertexCount = static_cast<std::uint32_t>(r.BL());
    // A vertex is three bit-coded doubles of at least 2 bits each, hence 6; the check comes before
    // the vector is sized from the count.
    CheckCount(x, vertexCount, 6, CountedIn::Data);
    std::vector<DwgPoint3> vertices(vertexCount);
    for (DwgPoint3& p : vertices) p = r.BD3();
    // Faces must be declared before edges, because the initialisers read the stream from left to
    // right. The face count already counts single numbers, hence 1 per item; an edge has two.
    const std::vector<std::int32_t> faces = IndexList(x, 1), edges = IndexList(x, 2);
    const std::uint32_t creaseCount = static_cast<std::uint32_t>(r.BL());
    CheckCount(x, creaseCount, 2, CountedIn::Data);
    std::vector<double> creases(creaseCount);
    for (double& c : creases) c = r.BD();
    // Property overrides of subentities: none in the drawings that confirm the layout.
    if (r.BL() != 0) return false;
    if (r.remaining() != 0) Fail("a mesh does not end where its fields do");

    using M = OdDbSubDMesh;
    x.WriteEntityStart("MESH");
    DxfGroupWriter& w = x.w;
    w.ascii(100, "AcDbSubDMesh");
    w.integer(Field<M, "version">.code, version);
    w.integer(Field<M, "blend_crease">.code, blendCrease ? 1 : 0);
    w.integer(Field<M, "subdivision_level">.code, level);
    w.integer(kMeshVertexCountCode, static_cast<std::int64_t>(vertices.size()));
    for (const DwgPoint3& p : vertices) WritePoint(w, kMeshVertexCode, p);
    WriteIndexList(w, kMeshFaceListCode, faces, 1);
    WriteIndexList(w, kMeshEdgeCountCode, edges, 2);
    w.integer(kMeshCreaseCountCode, static_cast<std::int64_t>(creases.size()));
    for (double c : creases) w.real(kMeshCreaseCode, c);
    // The number of property overrides, which is 0 here because a mesh with any was refused above.
    w.integer(kMeshIndexCode, 0);
    return true;
}

}  // namespace dwgio
