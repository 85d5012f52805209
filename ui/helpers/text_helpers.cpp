#include "ui/helpers/text_helpers.h"

#include "ui/helpers/text_measurer.h"

using ui_helpers::kEllipsis;
using ui_helpers::TextMeasurer;

namespace {

LONG AvailableWidth(const SOUI::SWindow& window, const SOUI::CRect& rect) {
    return rect.IsRectEmpty() ? window.GetContentRect().Width() : rect.Width();
}

}  // namespace

namespace ui_helpers {

std::wstring ElideEnd(TextMeasurer& measurer, const std::wstring& text, LONG width) {
    const std::size_t fits =
        LongestFitting(text.size(), [&](std::size_t n) { return measurer.Width(text.substr(0, n)) < width; });
    if (fits == text.size()) return text;
    for (std::size_t n = fits; n > 0; --n) {
        std::wstring candidate = text.substr(0, n) + kEllipsis;
        if (measurer.Width(candidate) <= width) return candidate;
    }
    return measurer.Width(kEllipsis) <= width ? std::wstring(kEllipsis) : std::wstring();
}

}  // namespace ui_helpers

SOUI::CSize MeasureWindowText(const SOUI::SWindow* window, const std::wstring& text) {
    return MeasureWindowTextWrapped(window, text, true);
}

SOUI::CSize MeasureWindowTextWrapped(const SOUI::SWindow* window, const std::wstring& text, bool single_line) {
    if (!window || text.empty()) return SOUI::CSize();
    const int wrap_width = single_line ? -1 : window->GetContentRect().Width();
    return TextMeasurer(*window).Measure(text, SOUI::DT_CALCRECT, wrap_width);
}

std::wstring ElideTextEnd(const SOUI::SWindow* window, const std::wstring& text, const SOUI::CRect& rect) {
    if (!window) return text;
    TextMeasurer measurer(*window);
    return ui_helpers::ElideEnd(measurer, text, AvailableWidth(*window, rect));
}

std::wstring ElideTextMiddle(const std::wstring& text, const SOUI::SWindow* window, const SOUI::CRect& rect) {
    if (!window) return text;
    TextMeasurer measurer(*window);
    const LONG width = AvailableWidth(*window, rect);
    if (measurer.Width(text) < width) return text;
    const LONG dots = measurer.Width(kEllipsis);
    if (dots > width) return std::wstring();
    // The end gets two thirds of the room: similar names (plan_2004.dwg, plan_2018.dwg) differ
    // towards their end far more often than at their beginning.
    const LONG front_room = (width - dots) / 3;
    const LONG back_room = width - dots - front_room;
    std::size_t front = 0;
    for (LONG used = 0; front < text.size(); ++front) {
        used += measurer.Width(text.substr(front, 1));
        if (used > front_room) break;
    }
    std::size_t back = text.size();
    for (LONG used = 0; back > front; --back) {
        used += measurer.Width(text.substr(back - 1, 1));
        if (used > back_room) break;
    }
    return text.substr(0, front) + kEllipsis + text.substr(back);
}
