#include "platform/drawingsdk/rx/utf8.h"

namespace {

constexpr char32_t kReplacement = 0xFFFD;

// The length of the well-formed character at s[at], 0 when the bytes there do not decode.
std::size_t decodeAt(std::string_view s, std::size_t at, char32_t& ch) {
    const auto lead = static_cast<unsigned char>(s[at]);
    if (lead < 0x80) {
        ch = lead;
        return 1;
    }
    const std::size_t length = (lead >= 0xF0 && lead < 0xF8)   ? 4
                               : (lead >= 0xE0 && lead < 0xF0) ? 3
                               : (lead >= 0xC2 && lead < 0xE0) ? 2
                                                               : 0;
    if (length == 0 || at + length > s.size()) return 0;
    char32_t cp = lead & (0xFF >> (length + 1));
    for (std::size_t k = 1; k < length; ++k) {
        const auto next = static_cast<unsigned char>(s[at + k]);
        if ((next & 0xC0) != 0x80) return 0;
        cp = (cp << 6) | (next & 0x3F);
    }
    if (cp > 0x10FFFF || (cp >= 0xD800 && cp < 0xE000) || (length == 3 && cp < 0x800) || (length == 4 && cp < 0x10000))
        return 0;
    ch = cp;
    return length;
}

}  // namespace

std::wstring odUtf8ToWide(std::string_view utf8) {
    // Every character takes at least one byte, so the text fits in as many places as bytes;
    // writing into them spares the growth checks of appending, which most texts (plain ASCII)
    // would otherwise pay on every byte.
    std::wstring out(utf8.size(), L'\0');
    std::size_t written = 0;
    for (std::size_t at = 0; at < utf8.size();) {
        const auto byte = static_cast<unsigned char>(utf8[at]);
        if (byte < 0x80) {
            out[written++] = static_cast<wchar_t>(byte);
            ++at;
            continue;
        }
        char32_t ch = kReplacement;
        const std::size_t length = decodeAt(utf8, at, ch);
        out[written++] = static_cast<wchar_t>(length ? ch : kReplacement);
        at += length ? length : 1;
    }
    out.resize(written);
    return out;
}

bool odIsValidUtf8(std::string_view bytes) {
    for (std::size_t at = 0; at < bytes.size();) {
        char32_t ch;
        const std::size_t length = decodeAt(bytes, at, ch);
        if (!length) return false;
        at += length;
    }
    return true;
}

void odAppendUtf8(std::string& out, char32_t ch) {
    if (ch > 0x10FFFF || (ch >= 0xD800 && ch < 0xE000)) ch = kReplacement;
    if (ch < 0x80) {
        out.push_back(static_cast<char>(ch));
    } else if (ch < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (ch >> 6)));
        out.push_back(static_cast<char>(0x80 | (ch & 0x3F)));
    } else if (ch < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (ch >> 12)));
        out.push_back(static_cast<char>(0x80 | ((ch >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (ch & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (ch >> 18)));
        out.push_back(static_cast<char>(0x80 | ((ch >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((ch >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (ch & 0x3F)));
    }
}

std::string odWideToUtf8(std::wstring_view wide) {
    std::string out;
    out.reserve(wide.size());
    for (wchar_t ch : wide) {
        // The system layer carries a file name's byte that is not UTF-8 as U+DC80..U+DCFF.
        if (ch >= 0xDC80 && ch <= 0xDCFF)
            out.push_back(static_cast<char>(ch - 0xDC00));
        else
            odAppendUtf8(out, static_cast<char32_t>(ch));
    }
    return out;
}
