#include "ui/helpers/file_name_fitting.h"

#include "ui/helpers/text_measurer.h"

using ui_helpers::ElideEnd;
using ui_helpers::kEllipsis;
using ui_helpers::LongestFitting;
using ui_helpers::TextMeasurer;

namespace {

constexpr wchar_t kNameEllipsis[] = L"... ";

// `dot` is where the extension starts; without one the name is shortened at its end within
// `no_dot_width`.
std::wstring FitName(TextMeasurer& measurer, const std::wstring& name, LONG width, std::size_t dot, LONG no_dot_width) {
    if (measurer.Width(name) <= width) return name;
    if (dot == std::wstring::npos) return ElideEnd(measurer, name, no_dot_width);
    const std::wstring extension = name.substr(dot);
    const auto candidate = [&](std::size_t n) { return name.substr(0, n) + kNameEllipsis + extension; };
    const std::size_t n = LongestFitting(dot, [&](std::size_t k) { return measurer.Width(candidate(k)) <= width; });
    return n == 0 ? std::wstring() : candidate(n);
}

}  // namespace

std::wstring FitFileNameToRect(const SOUI::SWindow* window, const std::wstring& name, const SOUI::CRect& rect) {
    if (!window) return name;
    TextMeasurer measurer(*window);
    const LONG content = window->GetContentRect().Width();
    return FitName(measurer, name, rect.IsRectEmpty() ? content : rect.Width(), name.rfind(L'.'), content);
}

std::wstring FitFileNameToWindow(const SOUI::SWindow* window, const std::wstring& name, int reserve) {
    if (!window) return name;
    TextMeasurer measurer(*window);
    return FitName(measurer, name, window->GetContentRect().Width() - reserve, name.find(L'.'),
                   window->GetClientRect().Width() - reserve);
}

std::wstring FitFileNameToStyle(int width, const SOUI::SFontDesc& font, int scale, UINT format,
                                const std::wstring& name) {
    TextMeasurer measurer(font, scale, format);
    return FitName(measurer, name, width, name.find(L'.'), width);
}

std::wstring CompactPathToWindow(const SOUI::SWindow* window, const std::wstring& path) {
    if (!window) return path;
    TextMeasurer measurer(*window);
    const LONG width = window->GetContentRect().Width();
    if (measurer.Width(path) <= width) return path;
    // a trailing separator belongs to the last component
    std::size_t split = path.find_last_of(L"/\\", path.size() >= 2 ? path.size() - 2 : 0);
    if (split == std::wstring::npos) split = 0;
    const std::wstring last = path.substr(split);
    if (split > 0 && measurer.Width(kEllipsis + last) <= width) {
        const std::size_t n = LongestFitting(
            split, [&](std::size_t k) { return measurer.Width(path.substr(0, k) + kEllipsis + last) <= width; });
        return path.substr(0, n) + kEllipsis + last;
    }
    const std::size_t name_start = last.find_first_not_of(L"/\\");
    return ElideEnd(measurer, name_start == std::wstring::npos ? last : last.substr(name_start), width);
}
