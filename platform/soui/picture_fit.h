#pragma once
// Where a picture goes when it keeps its proportions inside a box.

#include <algorithm>
#include <cmath>

#include "platform/soui/soui_types.h"

namespace SOUI {

// `size` scaled to fit `box` with its proportions and centred in it; with `grow` false a
// picture smaller than the box keeps its size.
inline CRect FitCentered(const CRect& box, CSize size, bool grow) {
    if (size.cx <= 0 || size.cy <= 0) return box;
    double fit = std::min(static_cast<double>(box.Width()) / size.cx, static_cast<double>(box.Height()) / size.cy);
    if (!grow) fit = std::min(fit, 1.0);
    const int w = static_cast<int>(std::lround(size.cx * fit));
    const int h = static_cast<int>(std::lround(size.cy * fit));
    const int left = box.left + (box.Width() - w) / 2;
    const int top = box.top + (box.Height() - h) / 2;
    return CRect(left, top, left + w, top + h);
}

}  // namespace SOUI
