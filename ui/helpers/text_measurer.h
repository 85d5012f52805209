#pragma once
// What the text helpers share: a one-pixel target measuring in an element's font (or any font
// at a scale), and the search for the longest beginning of a text that still fits.

#include <cstddef>
#include <string>

#include "platform/soui/font.h"
#include "platform/soui/render_target.h"
#include "platform/soui/text_format.h"
#include "platform/soui/window.h"

namespace ui_helpers {

inline constexpr wchar_t kEllipsis[] = L"...";

class TextMeasurer {
public:
    // Alignment bits play no part in a text's extent.
    static constexpr UINT kAlignmentBits = 0xF;

    TextMeasurer(const SOUI::SFontDesc& font, int scale, UINT format) : format_(format & ~kAlignmentBits) {
        offscreen_.target().SelectFont(font, scale);
    }
    explicit TextMeasurer(const SOUI::SWindow& window)
        : TextMeasurer(window.GetFont(), window.GetScale(), window.GetTextFormat()) {}

    // Unwrapped unless a wrap width above 0 is given.
    SOUI::CSize Measure(const std::wstring& text, UINT extra = 0, int wrap_width = -1) {
        const UINT format =
            wrap_width > 0 ? (format_ | extra | SOUI::DT_WORDBREAK) : ((format_ | extra) & ~SOUI::DT_WORDBREAK);
        return offscreen_.target().MeasureText(text, format, wrap_width);
    }
    LONG Width(const std::wstring& text) { return text.empty() ? 0 : Measure(text).cx; }

private:
    SOUI::SOffscreen offscreen_{1, 1};
    UINT format_;
};

// The largest n in [0, count] for which fits(n) holds, given that it holds for every smaller n
// once it holds for one; found by halving, so long texts are not shaped once per character.
template <class Fits>
std::size_t LongestFitting(std::size_t count, Fits&& fits) {
    std::size_t good = 0, bad = count + 1;
    while (good + 1 < bad) {
        const std::size_t middle = good + (bad - good) / 2;
        if (fits(middle))
            good = middle;
        else
            bad = middle;
    }
    return good;
}

// The text, or its beginning followed by "...", no wider than `width`; empty when not even
// "..." fits.
std::wstring ElideEnd(TextMeasurer& measurer, const std::wstring& text, LONG width);

}  // namespace ui_helpers
