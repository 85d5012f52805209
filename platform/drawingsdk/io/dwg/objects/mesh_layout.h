#pragma once
// What the MESH decoder and encoder share: the group codes of the lists that follow the vertex
// count, and the versions whose layout real drawings confirm.

#include "platform/drawingsdk/io/dwg/container/dwg_version.h"

namespace dwgio {

inline constexpr int kMeshVertexCountCode = 92, kMeshVertexCode = 10, kMeshFaceListCode = 93, kMeshEdgeCountCode = 94,
                     kMeshCreaseCountCode = 95, kMeshCreaseCode = 140, kMeshIndexCode = 90;

// The entity's bits are the same in every version from AC1015 on; its common header is the
// pipeline's.
inline bool MeshLayoutConfirmed(DwgVersion version) { return version >= DwgVersion::R2000; }

}  // namespace dwgio
