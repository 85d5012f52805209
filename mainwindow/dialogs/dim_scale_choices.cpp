/*
 * Builds the entries for scales and decimals; DimScaleChoices asks DimScaleIndex whether the
 * stored scale needs an entry of its own.
 */
#include "mainwindow/dialogs/dim_scale_choices.h"

#include <algorithm>

#include "foundation/format.h"

namespace {

constexpr int kMostDecimals = 6;

}  // namespace

std::vector<DimScaleChoice> DimScaleChoices(std::int32_t numerator, std::int32_t denominator) {
    std::vector<DimScaleChoice> choices = {
        {1, 1, L"1:1（毫米）"}, {1, 10, L"1:10（厘米）"}, {1, 100, L"1:100（分米）"},
        {1, 1000, L"1:1000（米）"}, {1, 10000, L"1:10000"},
    };
    // Clamped before the search, so 0:0 is found as 1:1 and adds no entry.
    numerator = std::max(numerator, 1);
    denominator = std::max(denominator, 1);
    if (DimScaleIndex(choices, numerator, denominator) < 0) {
        choices.push_back({numerator, denominator, FormatWString(L"%d:%d", numerator, denominator)});
    }
    return choices;
}

// Compares both numbers without reducing the ratio, so 2:200 does not match 1:100; gives -1 when
// nothing matches.
int DimScaleIndex(const std::vector<DimScaleChoice>& choices, std::int32_t numerator, std::int32_t denominator) {
    const auto found = std::find_if(choices.begin(), choices.end(), [&](const DimScaleChoice& c) {
        return c.numerator == numerator && c.denominator == denominator;
    });
    return found == choices.end() ? -1 : static_cast<int>(found - choices.begin());
}

std::uint32_t DimScaleItemData(const DimScaleChoice& choice) {
    // 1:250 gives 250 << 16 | 1 = 16384001; the mask keeps the numerator out of the denominator's
    // half.
    return (static_cast<std::uint32_t>(choice.denominator) << 16) | (static_cast<std::uint32_t>(choice.numerator) & 0xFFFF);
}

std::vector<std::wstring> DimDecimalsTexts() {
    std::vector<std::wstring> texts;
    for (int decimals = 0; decimals <= kMostDecimals; ++decimals) {
        // Zero is a case of its own so that no bare point follows the "0"; 2 gives "0.00".
        texts.push_back(decimals == 0 ? L"0" : L"0." + std::wstring(static_cast<std::size_t>(decimals), L'0'));
    }
    return texts;
}
