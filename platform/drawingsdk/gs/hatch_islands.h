#pragma once
// Which of a hatch's boundary loops bound its fill, by its island style. The loops chosen are
// filled even-odd: the fill alternates from each loop to the next one nested in it.

#include <vector>

#include "platform/drawingsdk/ge/ge_point.h"

struct OdGsHatchBoundary {
    std::vector<OdGePoint2d> points;
    // A box around a text inside the hatch: it only keeps the fill off the text, and changes
    // nothing where there is no fill to keep off.
    bool textBox = false;
};

enum class OdGsIslandStyle { kNormal = 0, kOuter = 1, kIgnore = 2 };

// Normal: every loop. Outer: the outer loops and the islands directly inside them, so that the
// fill stops at the outermost island. Ignore: the outer loops alone. Text boxes are kept where
// they lie in the fill of the loops kept.
std::vector<std::vector<OdGePoint2d>> odgsLoopsBoundingFill(const std::vector<OdGsHatchBoundary>& loops,
                                                            OdGsIslandStyle style);
