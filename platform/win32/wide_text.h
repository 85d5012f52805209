#pragma once
// Conversions between wide text (UTF-32 wchar_t) and the byte forms the layer meets at its
// boundaries: UTF-8 for Linux names, paths and arguments; UTF-16LE for data that Windows
// programs store or send as wide text.

#include <cstddef>
#include <string>
#include <string_view>

namespace velmora::win32 {

// Each invalid sequence (its longest valid start) becomes U+FFFD; a surrogate pair held in two
// wide units is joined.
std::wstring Utf8ToWide(std::string_view text);
std::string WideToUtf8(std::wstring_view text);

std::string WideToUtf16Le(std::wstring_view text);
// Unpaired surrogates become U+FFFD; an odd last byte is ignored.
std::wstring Utf16LeToWide(const void* bytes, std::size_t size);

// Length of a NUL-terminated wide text, 0 for null.
std::size_t WideLength(const wchar_t* text);

}  // namespace velmora::win32
