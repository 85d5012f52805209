/*
 * Turns the text of one coordinate into a kind and an offset, and converts the space around an
 * element to pixels. The first character selects the kind, and the rest is read as an ordinary
 * length.
 */
#include "platform/soui/layout_param.h"

#include "platform/soui/attribute_text.h"

namespace SOUI {

std::optional<PosItem> PosItem::Parse(std::wstring_view text, SizeUnit default_unit) {
    std::wstring t = Trim(text);
    if (t.empty()) return std::nullopt;
    PosItem item;
    switch (t[0]) {
        case L'|': item.kind = Kind::kCenter; break;
        case L'%': item.kind = Kind::kPercent; break;
        case L'[': item.kind = Kind::kAfterPrev; break;
        case L']': item.kind = Kind::kBeforePrev; break;
        case L'@': item.kind = Kind::kSize; break;
        case L'-': item.kind = Kind::kEnd; break;
        default: break;
    }
    if (item.kind != Kind::kStart) t.erase(0, 1);
    bool negative = false;
    // The sign is taken off here because SLayoutSize::Parse refuses negative lengths and reads -1
    // and -2 as markers; "|-10" becomes a centre offset of -10.
    if (!t.empty() && t[0] == L'-' && item.kind != Kind::kEnd && item.kind != Kind::kSize) {
        negative = true;
        t.erase(0, 1);
    }
    const auto size = SLayoutSize::Parse(t, default_unit);
    // Wrap and fill are no use as an offset, so "@-1" is refused.
    if (!size || !size->IsSpecified()) return std::nullopt;
    item.offset = *size;
    if (negative) item.offset.value = -item.offset.value;
    return item;
}

RECT LayoutParam::ExtendPixels(int scale) const {
    // Each side is rounded by itself: 5 dp at scale 150 is 7.5 and becomes 8.
    auto px = [&](LONG v) { return SLayoutSize{static_cast<float>(v), extend_unit}.ToPixels(scale); };
    return RECT{px(extend.left), px(extend.top), px(extend.right), px(extend.bottom)};
}

}  // namespace SOUI
