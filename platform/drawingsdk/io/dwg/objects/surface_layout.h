#pragma once
// What the surface decoders and encoders share: the fields each kind adds after its isoline
// counts, as DXF groups name them, and the versions they are read and written in. Both sides
// go through these records, one taking the DWG bit order, the other the DXF group order.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/drawingsdk/io/dwg/container/bit_reader.h"
#include "platform/drawingsdk/io/dwg/container/dwg_version.h"

namespace dwgio {

// The entity a surface was made from (profile, path, cross section): its DWG type number and
// its own bits, as many as `bits` says.
struct SurfaceSource {
    std::int32_t type = 0;
    std::int32_t bits = 0;
    std::string data;
};

using SurfaceMatrix = std::array<double, 16>;  // row by row, as DXF lists it

// How a profile is swept along a direction or path (extruded and swept surfaces).
struct SweepOptions {
    double draftAngle = 0, draftStart = 0, draftEnd = 0, twistAngle = 0, scale = 1, alignAngle = 0;
    SurfaceMatrix sweepEntityTransform{}, pathEntityTransform{};
    bool solid = false;
    std::int16_t alignment = 0, pathFlags = 0;
    bool alignStart = false, bank = false, basePointSet = false, sweepTransformComputed = false,
         pathTransformComputed = false;
    DwgPoint3 twistReference{};
};

// The DXF group codes of the kinds' own subclasses.
namespace surface_codes {
inline constexpr int kSourceType = 90, kSourceBits = 90, kSourceData = 310, kPathType = 91;
inline constexpr int kSweepVector = 10, kExtrudeTransform = 40;
inline constexpr int kDraftAngle = 42, kDraftStart = 43, kDraftEnd = 44, kTwistAngle = 45, kScale = 48,
                     kAlignAngle = 49, kSweepEntityTransform = 46, kPathEntityTransform = 47, kSolid = 290,
                     kAlignment = 70, kPathFlags = 71, kAlignStart = 292, kBank = 293, kBasePointSet = 294,
                     kSweepTransformComputed = 295, kPathTransformComputed = 296, kTwistReference = 11;
inline constexpr int kSweepTransform = 40, kPathTransform = 41;
inline constexpr int kLoftTransform = 40, kLoftNormal = 70, kStartDraftAngle = 41, kEndDraftAngle = 42,
                     kStartDraftMagnitude = 43, kEndDraftMagnitude = 44, kFirstLoftFlag = 290, kLoftFlags = 8;
inline constexpr int kAxisPoint = 10, kAxisVector = 11, kRevolveAngle = 40, kStartAngle = 41, kRevolveTransform = 42,
                     kRevolveDraftAngle = 43, kRevolveDraftStart = 44, kRevolveDraftEnd = 45, kRevolveTwist = 46,
                     kRevolveSolid = 290, kCloseToAxis = 291;
// The four draft values of lofted and of revolved surfaces, in the order both forms give them.
inline constexpr int kLoftDrafts[] = {kStartDraftAngle, kEndDraftAngle, kStartDraftMagnitude, kEndDraftMagnitude};
inline constexpr int kRevolveDrafts[] = {kRevolveDraftAngle, kRevolveDraftStart, kRevolveDraftEnd, kRevolveTwist};
}  // namespace surface_codes

// The bits between the flags of the sweep options hold a vector that reads (1, 1, 1) in every
// drawing that confirms the layout, while the twins give the twist reference as 0, 0, 0; other
// values are not known to mean the same.
inline constexpr DwgPoint3 kSweepOptionsVector{1, 1, 1};

// The entity's bits are the same in every version from AC1015 on; its common header and its
// modeler part are the pipeline's and the modeler codec's.
inline bool SurfaceLayoutConfirmed(DwgVersion version) { return version >= DwgVersion::R2000; }

}  // namespace dwgio
