#pragma once
// Hatch patterns as line families: the predefined ones, their scaling, and their clipping
// to a hatch's boundary.

#include <string>
#include <vector>

#include "platform/drawingsdk/ge/ge_point.h"

// One line family of a hatch pattern, in drawing units (already scaled and rotated).
struct OdGsHatchPatternLine {
    double angle = 0.0;
    OdGePoint2d base;
    OdGeVector2d offset;         // from one line of the family to the next
    std::vector<double> dashes;  // empty: continuous; positive dash, negative gap, 0 dot
};

using OdGsSegment = std::pair<OdGePoint2d, OdGePoint2d>;

// Pattern lines clipped to the area the loops enclose (even-odd, so islands stay empty).
// Returns false, with out cut short, when the pattern would need more than maxSegments pieces;
// the caller then shows the area another way instead of drawing millions of dashes.
bool odgsHatchPatternSegments(const std::vector<std::vector<OdGePoint2d>>& loops,
                              const std::vector<OdGsHatchPatternLine>& lines, std::size_t maxSegments,
                              std::vector<OdGsSegment>& out);

// Line families of a few predefined patterns, for hatches that name a pattern but carry no
// definition; unit scale and angle 0. Empty for an unknown name.
std::vector<OdGsHatchPatternLine> odgsPredefinedHatchPattern(const std::string& name);

// Scales and rotates a pattern's families about the origin, as a hatch's scale and angle do.
std::vector<OdGsHatchPatternLine> odgsTransformHatchPattern(const std::vector<OdGsHatchPatternLine>& lines,
                                                            double scale, double angle);
