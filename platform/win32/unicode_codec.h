#pragma once
// Code-point level UTF-8 and UTF-16 coding: the one coder behind every text conversion of the
// system layers.
// Invalid input never stops decoding: each bad sequence yields U+FFFD.

#include <string>
#include <string_view>

namespace velmora::unicode {

inline constexpr char32_t kReplacement = 0xFFFD;

// Decodes one code point at `pos` and advances it past the consumed units (at least one).
char32_t DecodeUtf8(std::string_view text, size_t& pos);
char32_t DecodeUtf16(std::u16string_view text, size_t& pos);
// Reads one code point of wide text; a surrogate pair stored in two units is joined.
char32_t DecodeWide(std::wstring_view text, size_t& pos);

void AppendUtf8(std::string& out, char32_t cp);
void AppendUtf16(std::u16string& out, char32_t cp);

}  // namespace velmora::unicode
