#pragma once
// A length in a layout: a number in a unit ("px", "dp", "dip", "sp"), or the markers wrap
// (-1, size to the content) and fill (-2, take what the parent gives).

#include <optional>
#include <string_view>

namespace SOUI {

enum class SizeUnit { kPx, kDp, kDip, kSp };

struct SLayoutSize {
    static constexpr float kWrap = -1.0f;
    static constexpr float kFill = -2.0f;

    float value = 0.0f;
    SizeUnit unit = SizeUnit::kDp;

    bool IsWrap() const { return value == kWrap; }
    bool IsFill() const { return value == kFill; }
    bool IsSpecified() const { return !IsWrap() && !IsFill(); }
    // Pixels at a scale in percent (100 = 96 DPI); px ignores the scale.
    int ToPixels(int scale) const;

    // "12", "12dp", "3.5px", "-1", "wrap_content", "-2", "full", "match_parent"; a number
    // without a unit takes the default unit.
    static std::optional<SLayoutSize> Parse(std::wstring_view text, SizeUnit default_unit);
    static std::optional<SizeUnit> ParseUnit(std::wstring_view text);
};

}  // namespace SOUI
