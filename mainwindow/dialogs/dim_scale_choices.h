#pragma once
// The scales and decimals the common options offer for measure texts. A scale is a ratio of
// two positive whole numbers; as an item's data it is packed as denominator << 16 | numerator.

#include <cstdint>
#include <string>
#include <vector>

struct DimScaleChoice {
    std::int32_t numerator = 1;
    std::int32_t denominator = 1;
    std::wstring text;
    bool operator==(const DimScaleChoice&) const = default;
};

// The five fixed scales and, when the stored one is none of them, the stored one after them
// ("5:1", "1:250"). A stored denominator (or numerator) below 1 counts as 1.
std::vector<DimScaleChoice> DimScaleChoices(std::int32_t numerator, std::int32_t denominator);
// The index of the stored scale among the choices.
int DimScaleIndex(const std::vector<DimScaleChoice>& choices, std::int32_t numerator, std::int32_t denominator);
std::uint32_t DimScaleItemData(const DimScaleChoice& choice);

// "0", "0.0", … "0.000000": decimals 0 to 6.
std::vector<std::wstring> DimDecimalsTexts();
