#pragma once
// The parts of a MATERIAL that DWG and DXF share: its six maps, each with the group codes DXF
// gives its fields, in the order DWG stores them.

#include <array>

#include "platform/drawingsdk/io/dwg/container/dwg_version.h"

namespace dwgio {

struct MaterialMapCodes {
    int blend, source, file, projection, tiling, autoTransform, matrix;
    int defaultSource;  // the source DXF leaves unnamed
};

inline constexpr MaterialMapCodes kDiffuseMap{42, 72, 3, 73, 74, 75, 43, 1};
inline constexpr MaterialMapCodes kSpecularMap{46, 77, 4, 78, 79, 170, 47, 1};
inline constexpr MaterialMapCodes kReflectionMap{48, 171, 6, 172, 173, 174, 49, 1};
inline constexpr MaterialMapCodes kOpacityMap{141, 175, 7, 176, 177, 178, 142, 1};
inline constexpr MaterialMapCodes kBumpMap{143, 179, 8, 270, 271, 272, 144, 1};
inline constexpr MaterialMapCodes kRefractionMap{146, 273, 9, 274, 275, 276, 147, 0};

// Map sources: 0 the scene's current map, 1 an image file, 2 a procedural texture (its layout is
// not known here: such materials stay data).
inline constexpr int kMapSourceFile = 1;
inline constexpr int kMapSourceProcedural = 2;

// Defaults the DXF form leaves out.
inline constexpr int kDefaultProjection = 2, kDefaultTiling = 1, kDefaultAutoTransform = 1;
inline constexpr int kDefaultChannelFlags = 127;

// The versions whose materials the corpus pairs confirm value by value, the fields ending exactly
// where the object's data does. AC1032 keeps the AC1021 layout; a mapper's projection reads 1 in
// some of its files, as in some AC1027 ones.
inline bool MaterialLayoutConfirmed(DwgVersion version) {
    return version >= DwgVersion::R14 && version <= DwgVersion::R2018;
}

inline constexpr std::array<double, 16> kIdentityMatrix{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

}  // namespace dwgio
