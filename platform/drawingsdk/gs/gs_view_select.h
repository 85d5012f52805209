#pragma once
// Picking in a view: which entities the view shows at a point, inside or across a rectangle,
// across a fence or inside a polygon, tested against what the view draws (its display lists),
// in device pixels.

#include <cstdint>
#include <vector>

#include "platform/drawingsdk/ge/ge_point.h"
#include "platform/drawingsdk/text/affine2d.h"

class OdGsView;

enum class OdGsSelectionMode {
    kPoint,     // one point; what passes within the aperture
    kBox,       // two corners: a window when the second lies right of the first, else a crossing
    kWindow,    // two corners; what lies wholly inside
    kCrossing,  // two corners; what lies inside or crosses the outline
    kFence,     // a line through the points; what it crosses
    kWPoly,     // a polygon; what lies wholly inside
    kCPoly,     // a polygon; what lies inside or crosses the outline
};

// One entity the selection found. Entities inside block references are found as themselves,
// with the references that hold them.
struct OdGsSelectionHit {
    // Handles: the entity, then each block reference it lies in, nearest first.
    std::vector<std::uint64_t> path;
    // From the entity's block to world coordinates (identity outside blocks).
    OdAffine2d blockToWorld;
    // Pixels between the point and the entity's nearest line (kPoint; 0 otherwise).
    double distance = 0.0;
};

// Hits in the order the view draws them, or for kPoint nearest first (the one drawn last first
// among equally near ones). Every entity a window takes is reported with all its parts.
std::vector<OdGsSelectionHit> odgsSelect(const OdGsView& view, const std::vector<OdGePoint2d>& devicePoints,
                                         OdGsSelectionMode mode, double aperture);
