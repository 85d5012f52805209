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

namespace {

// Where a file name's extension (".dwg") starts; npos when it has none.
std::size_t ExtensionStart(const std::wstring& text) {
    constexpr std::size_t kLongestExtension = 5;
    const std::size_t dot = text.rfind(L'.');
    if (dot == std::wstring::npos || dot == 0 || text.size() - dot - 1 > kLongestExtension) return std::wstring::npos;
    const std::size_t separator = text.find_last_of(L"/\\ ");
    return separator != std::wstring::npos && separator > dot ? std::wstring::npos : dot;
}

// The text with "..." in its middle, the end taking two thirds of the width: similar names
// (plan_2004.dwg, plan_2018.dwg) differ towards their end far more often than at their beginning.
std::wstring SplitMiddle(TextMeasurer& measurer, const std::wstring& text, LONG width, std::size_t* back_start) {
    const LONG dots = measurer.Width(kEllipsis);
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
    *back_start = back;
    return text.substr(0, front) + kEllipsis + text.substr(back);
}

}  // namespace

std::wstring ElideTextMiddle(const std::wstring& text, const SOUI::SWindow* window, const SOUI::CRect& rect) {
    if (!window) return text;
    TextMeasurer measurer(*window);
    const LONG width = AvailableWidth(*window, rect);
    if (measurer.Width(text) < width) return text;
    if (measurer.Width(kEllipsis) > width) return std::wstring();
    std::size_t back = 0;
    const std::wstring shortened = SplitMiddle(measurer, text, width, &back);
    // An extension alone after the dots tells none of p01.dxf ... p21.dxf apart: in so little
    // room it gives way to the end of the name before it.
    const std::size_t extension = ExtensionStart(text);
    if (extension == std::wstring::npos || back < extension) return shortened;
    const std::wstring stem = text.substr(0, extension);
    if (measurer.Width(stem + kEllipsis) <= width) return stem + kEllipsis;
    return SplitMiddle(measurer, stem, width, &back);
}
