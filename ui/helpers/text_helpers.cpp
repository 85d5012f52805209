#include "ui/helpers/text_helpers.h"

#include "platform/soui/render_target.h"
#include "platform/soui/text_format.h"
#include "platform/soui/window.h"

namespace {

constexpr wchar_t kEllipsis[] = L"...";
// Alignment bits play no part in a text's extent.
constexpr UINT kAlignmentBits = 0xF;

// A one-pixel target with the element's font, for measuring.
class TextMeasurer {
public:
    explicit TextMeasurer(const SOUI::SWindow& window) : format_(window.GetTextFormat() & ~kAlignmentBits) {
        offscreen_.target().SelectFont(window.GetFont(), window.GetScale());
    }
    SOUI::CSize Measure(const std::wstring& text, UINT extra = 0) {
        return offscreen_.target().MeasureText(text, (format_ | extra) & ~SOUI::DT_WORDBREAK, -1);
    }
    LONG Width(const std::wstring& text) { return text.empty() ? 0 : Measure(text).cx; }

private:
    SOUI::SOffscreen offscreen_{1, 1};
    UINT format_;
};

LONG AvailableWidth(const SOUI::SWindow& window, const SOUI::CRect& rect) {
    return rect.IsRectEmpty() ? window.GetContentRect().Width() : rect.Width();
}

}  // namespace

SOUI::CSize MeasureWindowText(const SOUI::SWindow* window, const std::wstring& text) {
    if (!window || text.empty()) return SOUI::CSize();
    return TextMeasurer(*window).Measure(text, SOUI::DT_CALCRECT);
}

std::wstring ElideTextEnd(const SOUI::SWindow* window, const std::wstring& text, const SOUI::CRect& rect) {
    if (!window) return text;
    TextMeasurer measurer(*window);
    const LONG width = AvailableWidth(*window, rect);
    // prefixes only grow, so the longest that fits is found by halving rather than by measuring
    // (and caching the shaping of) every one of them
    std::size_t fits = 0, tooLong = text.size() + 1;
    while (fits + 1 < tooLong) {
        const std::size_t middle = fits + (tooLong - fits) / 2;
        if (measurer.Width(text.substr(0, middle)) < width)
            fits = middle;
        else
            tooLong = middle;
    }
    if (fits == text.size()) return text;
    for (std::size_t n = fits; n > 0; --n) {
        std::wstring candidate = text.substr(0, n) + kEllipsis;
        if (measurer.Width(candidate) <= width) return candidate;
    }
    return measurer.Width(kEllipsis) <= width ? std::wstring(kEllipsis) : std::wstring();
}

std::wstring ElideTextMiddle(const std::wstring& text, const SOUI::SWindow* window, const SOUI::CRect& rect) {
    if (!window) return text;
    TextMeasurer measurer(*window);
    const LONG width = AvailableWidth(*window, rect);
    if (measurer.Width(text) < width) return text;
    const LONG dots = measurer.Width(kEllipsis);
    if (dots > width) return std::wstring();
    const LONG half = (width - dots) / 2;
    std::size_t front = 0;
    for (LONG used = 0; front < text.size(); ++front) {
        used += measurer.Width(text.substr(front, 1));
        if (used > half) break;
    }
    std::size_t back = text.size();
    for (LONG used = 0; back > front; --back) {
        used += measurer.Width(text.substr(back - 1, 1));
        if (used > half) break;
    }
    return text.substr(0, front) + kEllipsis + text.substr(back);
}
