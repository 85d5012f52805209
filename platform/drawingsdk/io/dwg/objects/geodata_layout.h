#pragma once
// What the GEODATA decoder and encoder share: the form of the object they know and how DXF splits
// its coordinate system definition.

#include <cstddef>
#include <cstdint>

namespace dwgio {

// The object's own version whose layout a real drawing confirms (with the mesh, the coordinate
// system definition and the observation tags); geographic data of other versions is kept as data.
inline constexpr std::int32_t kGeoDataVersion = 2;

// DXF holds the coordinate system definition, in its caret form, as 303 groups of this many
// characters followed by the rest in a 301 group.
inline constexpr std::size_t kGeoDataDefinitionChunk = 255;
inline constexpr int kGeoDataDefinitionChunkCode = 303, kGeoDataDefinitionLastCode = 301;

}  // namespace dwgio
