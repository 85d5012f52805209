#pragma once
// Conversions between wide text (UTF-32 wchar_t) and the byte forms the layer meets at its
// boundaries: UTF-8 for Linux names, paths and arguments; UTF-16LE for data that Windows
// programs store or send as wide text.

#include <cstddef>
#include <string>
#include <string_view>

namespace velmora::win32 {

// Linux names are bytes that are mostly, not always, UTF-8 (a name from an archive made on
// Windows is often in its Chinese code page). Each byte that is not part of valid UTF-8 becomes
// one unpaired surrogate U+DC80..U+DCFF, which WideToUtf8 turns back into that byte, so that
// every name maps back to the same bytes. A surrogate pair held in two wide units is joined;
// other unpaired surrogates become U+FFFD.
std::wstring Utf8ToWide(std::string_view text);
std::string WideToUtf8(std::wstring_view text);
// Valid UTF-8 for showing: runs of escaped bytes read as code page 936 where they are valid in
// it, each byte U+FFFD where not.
std::string WideToDisplayUtf8(std::wstring_view text);

// Escaped bytes of names (U+DC80..U+DCFF) travel as those units; other unpaired surrogates
// become U+FFFD; an odd last byte is ignored.
std::string WideToUtf16Le(std::wstring_view text);
std::wstring Utf16LeToWide(const void* bytes, std::size_t size);

// Length of a NUL-terminated wide text, 0 for null.
std::size_t WideLength(const wchar_t* text);

}  // namespace velmora::win32
