/*
 * Turns attribute text into typed values, with an empty optional where a parser refuses the text.
 * The helpers build on each other: Trim serves SplitList and the parsers, SplitList feeds
 * ParseSides and the functional colours, and ParseInteger reads the parts. Spaces around a list
 * item are therefore harmless, while an empty item makes the whole list fail. ParseBool differs in
 * that it has an answer for whatever it reads. No state is kept between calls.
 */
#include "platform/soui/attribute_text.h"

#include <cwctype>

#include "platform/win32/wide_text.h"

namespace SOUI {

bool EqualsNoCase(std::wstring_view a, std::wstring_view b) {
    // The loop runs over the length of a alone, so equal sizes are what keep b[i] in range.
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (std::towlower(a[i]) != std::towlower(b[i])) return false;
    }
    return true;
}

std::wstring ToLower(std::wstring_view text) {
    std::wstring lower(text);
    for (auto& c : lower) c = static_cast<wchar_t>(std::towlower(c));
    return lower;
}

std::wstring Trim(std::wstring_view text) {
    const auto first = text.find_first_not_of(L" \t\r\n");
    // Blank text ends here, so the backward search below is sure to find a character.
    if (first == std::wstring_view::npos) return {};
    const auto last = text.find_last_not_of(L" \t\r\n");
    return std::wstring(text.substr(first, last - first + 1));
}

// Gives at least one part, even for empty text, and keeps empty parts: "1,,2" yields "1", "" and
// "2", and a trailing separator adds an empty last part.
std::vector<std::wstring> SplitList(std::wstring_view text, wchar_t separator) {
    std::vector<std::wstring> parts;
    std::size_t start = 0;
    while (true) {
        const auto end = text.find(separator, start);
        parts.push_back(Trim(text.substr(start, end == std::wstring_view::npos ? end : end - start)));
        if (end == std::wstring_view::npos) break;
        start = end + 1;
    }
    return parts;
}

std::optional<long long> ParseInteger(std::wstring_view text) {
    const std::wstring t = Trim(text);
    if (t.empty()) return std::nullopt;
    std::size_t i = 0;
    bool negative = false;
    if (t[0] == L'-' || t[0] == L'+') {
        negative = t[0] == L'-';
        i = 1;
    }
    int base = 10;
    // The prefix counts when something follows it. A bare "0x" stays decimal and fails at its x,
    // while "-0x10" arrives with i at 1 and gives -16.
    if (t.size() > i + 2 && t[i] == L'0' && (t[i + 1] == L'x' || t[i + 1] == L'X')) {
        base = 16;
        i += 2;
    }
    // A lone sign has no digits left to read.
    if (i >= t.size()) return std::nullopt;
    unsigned long long value = 0;
    for (; i < t.size(); ++i) {
        const wchar_t c = static_cast<wchar_t>(std::towlower(t[i]));
        int digit;
        if (c >= L'0' && c <= L'9')
            digit = c - L'0';
        else if (base == 16 && c >= L'a' && c <= L'f')
            digit = c - L'a' + 10;
        else
            return std::nullopt;
        value = value * base + digit;
        // Testing the 48-bit limit after each digit means the next value * 16 + 15 still fits in
        // 64 bits, and the signed cast and negation below can't overflow.
        if (value > 0xFFFFFFFFFFFFull) return std::nullopt;
    }
    const auto signed_value = static_cast<long long>(value);
    return negative ? -signed_value : signed_value;
}

std::optional<double> ParseNumber(std::wstring_view text) {
    const std::string t = ToUtf8(Trim(text));
    if (t.empty()) return std::nullopt;
    double value = 0;
    std::size_t used = 0;
    try {
        value = std::stod(t, &used);
    } catch (...) {
        return std::nullopt;
    }
    // stod stops at the first character it can't use: "12px" would read as 12 with used at 2 and a
    // size of 4, so it is refused.
    if (used != t.size()) return std::nullopt;
    return value;
}

bool ParseBool(std::wstring_view text) {
    const std::wstring t = Trim(text);
    // The comparison is textual, so "00" and empty text both count as on.
    return !(t == L"0" || EqualsNoCase(t, L"false"));
}

namespace {

std::optional<int> HexDigit(wchar_t c) {
    c = static_cast<wchar_t>(std::towlower(c));
    if (c >= L'0' && c <= L'9') return c - L'0';
    if (c >= L'a' && c <= L'f') return c - L'a' + 10;
    return std::nullopt;
}

std::optional<COLORREF> ParseHexColor(std::wstring_view hex) {
    std::vector<int> digits;
    for (wchar_t c : hex) {
        auto d = HexDigit(c);
        if (!d) return std::nullopt;
        digits.push_back(*d);
    }
    auto pair = [&](std::size_t i) { return static_cast<BYTE>(digits[i] * 16 + digits[i + 1]); };
    switch (digits.size()) {
        // Multiplying by 17 repeats a hex digit: f is 15 and becomes 255, the same as ff.
        case 3: return RGBA(digits[0] * 17, digits[1] * 17, digits[2] * 17, 255);
        case 6: return RGBA(pair(0), pair(2), pair(4), 255);
        case 8: return RGBA(pair(0), pair(2), pair(4), pair(6));
        default: return std::nullopt;
    }
}

std::optional<COLORREF> ParseFunctionColor(std::wstring_view inside, bool with_alpha) {
    const auto parts = SplitList(inside, L',');
    // The exact count also keeps the index below within the four channels. For the form without
    // alpha, the last channel stays at its initial 255.
    if (parts.size() != (with_alpha ? 4u : 3u)) return std::nullopt;
    BYTE channels[4] = {0, 0, 0, 255};
    for (std::size_t i = 0; i < parts.size(); ++i) {
        const auto v = ParseInteger(parts[i]);
        if (!v || *v < 0 || *v > 255) return std::nullopt;
        channels[i] = static_cast<BYTE>(*v);
    }
    return RGBA(channels[0], channels[1], channels[2], channels[3]);
}

}  // namespace

std::optional<COLORREF> ParseColor(std::wstring_view text) {
    const std::wstring t = Trim(text);
    if (t.size() > 1 && t[0] == L'#') return ParseHexColor(std::wstring_view(t).substr(1));
    // The lower-case copy is for matching the function name and bracket; the numbers are cut from
    // t.
    const std::wstring lower = ToLower(t);
    if (lower.size() > 5 && lower.starts_with(L"rgba(") && lower.back() == L')') {
        // Drops the five characters of "rgba(" and the closing bracket, six in all, leaving
        // "1,2,3,4" of "rgba(1,2,3,4)".
        return ParseFunctionColor(std::wstring_view(t).substr(5, t.size() - 6), true);
    }
    if (lower.size() > 4 && lower.starts_with(L"rgb(") && lower.back() == L')') {
        return ParseFunctionColor(std::wstring_view(t).substr(4, t.size() - 5), false);
    }
    return std::nullopt;
}

std::optional<RECT> ParseSides(std::wstring_view text) {
    std::vector<LONG> values;
    for (const auto& part : SplitList(text, L',')) {
        const auto v = ParseInteger(part);
        if (!v) return std::nullopt;
        values.push_back(static_cast<LONG>(*v));
    }
    switch (values.size()) {
        case 1: return RECT{values[0], values[0], values[0], values[0]};
        // Two values are horizontal then vertical: "16,10" puts 16 at left and right, 10 at top
        // and bottom.
        case 2: return RECT{values[0], values[1], values[0], values[1]};
        case 4: return RECT{values[0], values[1], values[2], values[3]};
        default: return std::nullopt;
    }
}

std::string ToUtf8(std::wstring_view text) { return velmora::win32::WideToUtf8(text); }
std::wstring FromUtf8(std::string_view text) { return velmora::win32::Utf8ToWide(text); }

}  // namespace SOUI
