#include "platform/win32/wide_text.h"

#include <iconv.h>

#include <optional>

#include "platform/win32/unicode_codec.h"

namespace velmora::win32 {

namespace {

constexpr char32_t kEscapedBytes = 0xDC00;  // U+DC80..U+DCFF stand for the bytes 0x80..0xFF

// Names from archives made on Windows are mostly in its Chinese code page.
std::optional<std::string> Cp936ToUtf8(const std::string& bytes) {
    const iconv_t cd = iconv_open("UTF-8", "CP936");
    if (cd == reinterpret_cast<iconv_t>(-1)) return std::nullopt;
    std::string out(bytes.size() * 3, '\0');  // a byte gives at most three of UTF-8 (0x80 is the euro sign)
    char* in = const_cast<char*>(bytes.data());
    std::size_t inLeft = bytes.size();
    char* to = out.data();
    std::size_t outLeft = out.size();
    const bool complete = iconv(cd, &in, &inLeft, &to, &outLeft) != static_cast<std::size_t>(-1) && inLeft == 0;
    iconv_close(cd);
    if (!complete) return std::nullopt;
    out.resize(out.size() - outLeft);
    return out;
}

bool IsEscapedByte(wchar_t unit) {
    return static_cast<char32_t>(unit) >= kEscapedBytes + 0x80 && static_cast<char32_t>(unit) <= kEscapedBytes + 0xFF;
}

}  // namespace

std::wstring Utf8ToWide(std::string_view text) {
    std::wstring out;
    out.reserve(text.size());
    for (std::size_t pos = 0; pos < text.size();) {
        const std::size_t start = pos;
        const char32_t cp = unicode::DecodeUtf8(text, pos);
        if (cp == unicode::kReplacement && text.substr(start, pos - start) != "\xEF\xBF\xBD") {
            pos = start + 1;
            out += static_cast<wchar_t>(kEscapedBytes + static_cast<unsigned char>(text[start]));
        } else {
            out += static_cast<wchar_t>(cp);
        }
    }
    return out;
}

std::string WideToUtf8(std::wstring_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t pos = 0; pos < text.size();) {
        // An unpaired low surrogate of the escape range: never the second half of a pair, which
        // DecodeWide joins with the high surrogate before it.
        if (IsEscapedByte(text[pos])) {
            out += static_cast<char>(static_cast<char32_t>(text[pos++]) - kEscapedBytes);
        } else {
            unicode::AppendUtf8(out, unicode::DecodeWide(text, pos));
        }
    }
    return out;
}

std::string WideToDisplayUtf8(std::wstring_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t pos = 0; pos < text.size();) {
        if (!IsEscapedByte(text[pos])) {
            unicode::AppendUtf8(out, unicode::DecodeWide(text, pos));
            continue;
        }
        std::string bytes;
        for (; pos < text.size() && IsEscapedByte(text[pos]); ++pos)
            bytes += static_cast<char>(static_cast<char32_t>(text[pos]) - kEscapedBytes);
        if (const auto decoded = Cp936ToUtf8(bytes)) {
            out += *decoded;
        } else {
            for (std::size_t i = 0; i < bytes.size(); ++i) unicode::AppendUtf8(out, unicode::kReplacement);
        }
    }
    return out;
}

std::string WideToUtf16Le(std::wstring_view text) {
    std::u16string units;
    units.reserve(text.size());
    for (std::size_t pos = 0; pos < text.size();) {
        if (IsEscapedByte(text[pos]))
            units += static_cast<char16_t>(text[pos++]);
        else
            unicode::AppendUtf16(units, unicode::DecodeWide(text, pos));
    }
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
    for (std::size_t pos = 0; pos < units.size();) {
        if (IsEscapedByte(static_cast<wchar_t>(units[pos])))
            out += static_cast<wchar_t>(units[pos++]);
        else
            out += static_cast<wchar_t>(unicode::DecodeUtf16(units, pos));
    }
    return out;
}

std::size_t WideLength(const wchar_t* text) {
    if (!text) return 0;
    std::size_t n = 0;
    while (text[n]) ++n;
    return n;
}

}  // namespace velmora::win32
