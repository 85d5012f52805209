/*
 * Parses integers by hand with clamping and hands floating point to the C library under a fixed
 * "C" locale.
 */
#include "foundation/number_text.h"

#include <cwchar>
#include <cwctype>
#include <limits>
#include <locale.h>
#include <string>

namespace {

// Reads the value as a magnitude with a sign, saturating at `limit` + 1 for negatives.
int64_t ReadClamped(std::wstring_view text, int64_t min, int64_t max) {
    size_t pos = 0;
    while (pos < text.size() && std::iswspace(text[pos])) ++pos;
    bool negative = false;
    if (pos < text.size() && (text[pos] == L'+' || text[pos] == L'-')) negative = text[pos++] == L'-';
    // Adding 1 before negating avoids overflow, as -min does not fit the type: for 32 bits this
    // gives 2147483647 + 1 = 2147483648.
    const uint64_t limit = negative ? static_cast<uint64_t>(-(min + 1)) + 1 : static_cast<uint64_t>(max);
    uint64_t value = 0;
    for (; pos < text.size() && text[pos] >= L'0' && text[pos] <= L'9'; ++pos) {
        const auto digit = static_cast<uint64_t>(text[pos] - L'0');
        // Tested before multiplying, so nothing overflows. With limit 2147483647 and value
        // 214748364, a 7 fits exactly, but an 8 exceeds 214748363 and clamps; further digits stay
        // clamped.
        value = value > (limit - digit) / 10 ? limit : value * 10 + digit;
    }
    if (!negative) return static_cast<int64_t>(value);
    return value == static_cast<uint64_t>(-(min + 1)) + 1 ? min : -static_cast<int64_t>(value);
}

}  // namespace

int32_t TextToInt32(std::wstring_view text) {
    return static_cast<int32_t>(
        ReadClamped(text, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

int64_t TextToInt64(std::wstring_view text) {
    return ReadClamped(text, std::numeric_limits<int64_t>::min(), std::numeric_limits<int64_t>::max());
}

double TextToDouble(std::wstring_view text) {
    static const locale_t classic = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    // A string_view need not end in a NUL, which wcstod requires.
    const std::wstring terminated(text);
    return classic ? wcstod_l(terminated.c_str(), nullptr, classic) : std::wcstod(terminated.c_str(), nullptr);
}
