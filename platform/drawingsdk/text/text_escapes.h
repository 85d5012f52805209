#pragma once
// The escapes single-line and multi-line texts share, decoded in one place.

#include <cstddef>
#include <string>

// Escapes shared by single-line and multi-line texts. Each decodes the escape that starts at
// text[pos] into out and returns how many characters it used, or 0 when none starts there.
std::size_t decodeUnicodeEscape(const std::u32string& text, std::size_t pos, char32_t& out);  // \U+XXXX, \M+nXXXX
std::size_t decodePercentCode(const std::u32string& text, std::size_t pos, char32_t& out);    // %%c %%d %%p ...

// Private-use markers for the underline, overline and strike toggles of single-line texts.
constexpr char32_t kUnderlineToggle = U'\uE001';
constexpr char32_t kOverlineToggle = U'\uE002';
constexpr char32_t kStrikeToggle = U'\uE003';
