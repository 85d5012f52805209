#include "platform/win32/wide_text.h"

#include "platform/win32/unicode_codec.h"

namespace velmora::win32 {

std::wstring Utf8ToWide(std::string_view text) {
    std::wstring out;
    out.reserve(text.size());
    for (std::size_t pos = 0; pos < text.size();) out += static_cast<wchar_t>(unicode::DecodeUtf8(text, pos));
    return out;
}

std::string WideToUtf8(std::wstring_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t pos = 0; pos < text.size();) unicode::AppendUtf8(out, unicode::DecodeWide(text, pos));
    return out;
}

std::string WideToUtf16Le(std::wstring_view text) {
    std::u16string units;
    units.reserve(text.size());
    for (std::size_t pos = 0; pos < text.size();) unicode::AppendUtf16(units, unicode::DecodeWide(text, pos));
    std::string out;
    out.reserve(units.size() * 2);
    for (char16_t unit : units) {
        out += static_cast<char>(unit & 0xFF);
        out += static_cast<char>(unit >> 8);
    }
    return out;
}

std::wstring Utf16LeToWide(const void* bytes, std::size_t size) {
    const auto* p = static_cast<const unsigned char*>(bytes);
    std::u16string units;
    units.reserve(size / 2);
    for (std::size_t i = 0; i + 1 < size; i += 2) units += static_cast<char16_t>(p[i] | (p[i + 1] << 8));
    std::wstring out;
    out.reserve(units.size());
    for (std::size_t pos = 0; pos < units.size();) out += static_cast<wchar_t>(unicode::DecodeUtf16(units, pos));
    return out;
}

std::size_t WideLength(const wchar_t* text) {
    if (!text) return 0;
    std::size_t n = 0;
    while (text[n]) ++n;
    return n;
}

}  // namespace velmora::win32
