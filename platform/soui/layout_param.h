#pragma once
// Where an element wants to be inside its parent: "pos" (two or four coordinates), or a size
// ("size", "width", "height") that the parent's layout places; "extend" keeps space around it
// and "weight" shares what a linear layout has left.

#include <optional>
#include <string_view>
#include <vector>

#include "platform/soui/layout_size.h"
#include "platform/soui/soui_types.h"

namespace SOUI {

// One coordinate of "pos":
//   n    from the parent's left/top; -n from its right/bottom
//   |n   from the parent's centre
//   %p   p percent of the parent's extent
//   [n   n after the previous sibling's right/bottom edge
//   ]n   n before the previous sibling's left/top edge
//   @n   (third and fourth only) a width/height of n
struct PosItem {
    enum class Kind { kStart, kEnd, kCenter, kPercent, kAfterPrev, kBeforePrev, kSize };
    Kind kind = Kind::kStart;
    SLayoutSize offset;

    static std::optional<PosItem> Parse(std::wstring_view text, SizeUnit default_unit);
};

struct LayoutParam {
    std::vector<PosItem> pos;  // empty, two or four items
    SLayoutSize width{SLayoutSize::kWrap};
    SLayoutSize height{SLayoutSize::kWrap};
    RECT extend{};  // in `extend_unit`
    SizeUnit extend_unit = SizeUnit::kDp;
    float weight = 0.0f;
    // Where the element sits across a linear layout: -1 start, 0 centre, 1 end; nothing = the parent's gravity.
    std::optional<int> gravity;

    RECT ExtendPixels(int scale) const;
};

}  // namespace SOUI
