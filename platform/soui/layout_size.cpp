/*
 * Parses lengths from layout text and converts them to pixels, with the wrap and fill markers
 * carried as special values in the same number.
 */
#include "platform/soui/layout_size.h"

#include <cmath>
#include <cwctype>

#include "platform/soui/attribute_text.h"

namespace SOUI {

int SLayoutSize::ToPixels(int scale) const {
    // The markers come back unscaled, as -1 or -2, so callers check for them before using the
    // result as a length.
    if (!IsSpecified()) return static_cast<int>(value);
    if (unit == SizeUnit::kPx) return static_cast<int>(std::lround(value));
    // The units other than px all scale alike: 15 at scale 125 is 18.75 and becomes 19.
    return static_cast<int>(std::lround(value * scale / 100.0f));
}

std::optional<SizeUnit> SLayoutSize::ParseUnit(std::wstring_view text) {
    if (EqualsNoCase(text, L"px")) return SizeUnit::kPx;
    if (EqualsNoCase(text, L"dp")) return SizeUnit::kDp;
    if (EqualsNoCase(text, L"dip")) return SizeUnit::kDip;
    if (EqualsNoCase(text, L"sp")) return SizeUnit::kSp;
    return std::nullopt;
}

std::optional<SLayoutSize> SLayoutSize::Parse(std::wstring_view text, SizeUnit default_unit) {
    const std::wstring t = Trim(text);
    if (EqualsNoCase(t, L"wrap_content") || EqualsNoCase(t, L"wrap")) return SLayoutSize{kWrap, default_unit};
    if (EqualsNoCase(t, L"match_parent") || EqualsNoCase(t, L"full")) return SLayoutSize{kFill, default_unit};
    std::size_t number_end = t.size();
    while (number_end > 0 && std::iswalpha(t[number_end - 1])) --number_end;
    // The trailing letters were split off as the unit, so "12dp" leaves "12" here.
    const auto number = ParseNumber(std::wstring_view(t).substr(0, number_end));
    if (!number) return std::nullopt;
    SizeUnit unit = default_unit;
    if (number_end < t.size()) {
        const auto parsed = ParseUnit(std::wstring_view(t).substr(number_end));
        // An unknown unit rejects the whole length instead of falling back to the default.
        if (!parsed) return std::nullopt;
        unit = *parsed;
    }
    const auto value = static_cast<float>(*number);
    // -1 and -2 pass as markers, with or without a unit; other negative numbers, such as -1.5, are
    // refused.
    if (value < 0 && value != kWrap && value != kFill) return std::nullopt;
    return SLayoutSize{value, unit};
}

}  // namespace SOUI
