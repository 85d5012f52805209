/*
 * Turns the raw bytes of DXF text into UTF-8 and prepares text for writing. Reading goes through
 * decode(): a quick scan picks the work, convert() brings the bytes to UTF-8, and decodeEscapes()
 * then replaces the escapes. A decoder should first be told its encoding by setCodePage() or
 * setUtf8(); without one, convert() treats the bytes as UTF-8. The two writing functions stand
 * alone and keep no state.
 */
#include "platform/drawingsdk/io/dxf/dxf_text_codec.h"

#include <cstdint>
#include <cstdio>
#include <cstring>

#include "platform/drawingsdk/rx/od_string.h"

namespace {

int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// \U+XXXX (a UTF-16 unit, pairs for characters beyond the BMP) and \M+NXXXX (two bytes of code page N).
void decodeEscapes(std::string_view in, std::string& out) {
    out.clear();
    out.reserve(in.size());
    char16_t pendingHigh = 0;
    for (size_t i = 0; i < in.size();) {
        // The escape takes seven characters and must fit in what is left. A digit that is not hex
        // drops through to the copy at the bottom, so a malformed escape stays in the text as
        // written.
        if (in[i] == '\\' && i + 7 <= in.size() && (in[i + 1] == 'U' || in[i + 1] == 'u') && in[i + 2] == '+') {
            int v = 0;
            bool ok = true;
            for (int k = 0; k < 4; ++k) {
                int h = hexValue(in[i + 3 + k]);
                if (h < 0) {
                    ok = false;
                    break;
                }
                v = v * 16 + h;
            }
            if (ok) {
                // A high surrogate writes nothing by itself, since UTF-8 has one sequence for the
                // whole pair. \U+D83D then \U+DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
                if (v >= 0xD800 && v < 0xDC00) {
                    pendingHigh = static_cast<char16_t>(v);
                } else if (v >= 0xDC00 && v < 0xE000 && pendingHigh) {
                    odAppendUtf8(out, 0x10000 + ((pendingHigh - 0xD800) << 10) + (v - 0xDC00));
                    pendingHigh = 0;
                } else {
                    odAppendUtf8(out, static_cast<char32_t>(v));
                }
                i += 7;
                continue;
            }
        }
        if (in[i] == '\\' && i + 8 <= in.size() && (in[i + 1] == 'M' || in[i + 1] == 'm') && in[i + 2] == '+') {
            // The digit after the plus sign picks the code page, whatever the file's own is. An
            // unknown page, a bad digit or a converter that does not open leaves the escape as
            // plain text.
            const char* cp = odDoubleByteCharset(in[i + 3] - '0');
            const int digits[] = {hexValue(in[i + 4]), hexValue(in[i + 5]), hexValue(in[i + 6]), hexValue(in[i + 7])};
            if (cp && digits[0] >= 0 && digits[1] >= 0 && digits[2] >= 0 && digits[3] >= 0) {
                OdCharsetConverter converter(cp, "UTF-8");
                if (converter) {
                    const char pair[2] = {static_cast<char>(digits[0] * 16 + digits[1]),
                                          static_cast<char>(digits[2] * 16 + digits[3])};
                    if (!converter.convert(std::string_view(pair, 2), out)) out += "\xEF\xBF\xBD";
                    i += 8;
                    continue;
                }
            }
        }
        out.push_back(in[i]);
        ++i;
    }
}

// Whether the text is all ASCII and whether it has a backslash, eight bytes at a time: every
// text group of a file passes here, nearly all of them plain names.
void scanText(std::string_view raw, bool& ascii, bool& escapes) {
    constexpr std::uint64_t kOnes = 0x0101010101010101ull, kHighBits = 0x8080808080808080ull;
    std::uint64_t high = 0, backslash = 0;
    std::size_t i = 0;
    for (; i + 8 <= raw.size(); i += 8) {
        std::uint64_t word;
        std::memcpy(&word, raw.data() + i, 8);
        high |= word;
        const std::uint64_t x = word ^ (kOnes * '\\');  // a zero byte where there was a backslash
        // Subtracting one borrows into the top bit of a zero byte, and ~x drops bytes whose top
        // bit was set already. A borrow can also mark the byte above, but only next to a real
        // match, so the yes-or-no answer stays exact.
        backslash |= (x - kOnes) & ~x;
    }
    for (; i < raw.size(); ++i) {
        const auto c = static_cast<unsigned char>(raw[i]);
        high |= c;
        if (c == '\\') backslash = kHighBits;
    }
    ascii = (high & kHighBits) == 0;
    escapes = (backslash & kHighBits) != 0;
}

}  // namespace

DxfTextDecoder& DxfTextDecoder::operator=(const DxfTextDecoder& other) {
    // Without this test, self-assignment would reset the converter and then find none to copy.
    if (this == &other) return *this;
    converter_.reset();
    utf8_ = other.utf8_;
    charset_ = other.charset_;
    if (other.converter_) converter_.emplace(charset_.c_str(), "UTF-8");
    return *this;
}

void DxfTextDecoder::setCodePage(std::string_view dwgCodePage) {
    converter_.reset();
    utf8_ = false;
    std::string charset = odCharsetOfCodePageName(dwgCodePage);
    if (charset == "UTF-8") {
        utf8_ = true;
        return;
    }
    if (charset.empty()) charset = "CP1252";
    converter_.emplace(charset.c_str(), "UTF-8");
    // A charset the converter cannot open falls back like an unknown name. charset_ records the
    // one really used, because copying a decoder opens the new converter from it.
    if (!*converter_) {
        charset = "CP1252";
        converter_.emplace(charset.c_str(), "UTF-8");
    }
    charset_ = std::move(charset);
}

void DxfTextDecoder::convert(std::string_view raw, std::string& out) {
    out.clear();
    if (utf8_ || !converter_ || !*converter_) {
        // UTF-8 files with broken bytes: keep what is valid, mark the rest.
        if (odIsValidUtf8(raw)) {
            out.assign(raw);
        } else {
            out = odWideToUtf8(odUtf8ToWide(raw));
        }
        return;
    }
    // A byte the code page does not map becomes the replacement character.
    converter_->convertReplacing(raw, "\xEF\xBF\xBD", out);
}

std::string_view DxfTextDecoder::decode(std::string_view raw, std::string& out) {
    bool ascii = true;
    bool escapes = false;
    scanText(raw, ascii, escapes);
    // The result views raw or out, so both must outlive it.
    if (ascii && !escapes) return raw;
    std::string_view text = raw;
    std::string converted;
    if (!ascii) {
        convert(raw, converted);
        text = converted;
    }
    // The search is repeated after conversion because in double-byte code pages the second byte of
    // a character can be 0x5C, which the scan takes for a backslash. Decoding escapes in the raw
    // bytes could break such characters.
    if (escapes && (text.find("\\U+") != std::string_view::npos || text.find("\\u+") != std::string_view::npos ||
                    text.find("\\M+") != std::string_view::npos || text.find("\\m+") != std::string_view::npos)) {
        decodeEscapes(text, out);
        return out;
    }
    if (!ascii) {
        out.swap(converted);
        return out;
    }
    return raw;
}

void dxfEscapeNonAscii(std::string_view utf8, std::string& out) {
    out.clear();
    std::wstring wide = odUtf8ToWide(utf8);
    for (wchar_t wc : wide) {
        auto c = static_cast<char32_t>(wc);
        if (c < 0x80) {
            out.push_back(static_cast<char>(c));
            continue;
        }
        auto put = [&out](unsigned unit) {
            char buf[16];
            std::snprintf(buf, sizeof buf, "\\U+%04X", unit);
            out += buf;
        };
        // Where wchar_t has 32 bits, a character beyond the BMP arrives whole and is split into
        // two units: 0x1F600 less 0x10000 is 0xF600, giving \U+D83D and \U+DE00.
        if (c > 0xFFFF) {
            c -= 0x10000;
            put(0xD800 + (c >> 10));
            put(0xDC00 + (c & 0x3FF));
        } else {
            put(c);
        }
    }
}

int dxfCaretEncode(std::string_view text, std::string& out) {
    out.clear();
    int breaks = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        // Adding 0x40 turns a line feed (0x0A) into J. A CR followed by LF is not counted, so
        // "a\r\nb" becomes a^M^Jb and the result is 1. Tabs stay as they are.
        if (static_cast<unsigned char>(c) < 0x20 && c != '\t') {
            out += '^';
            out += static_cast<char>(c + 0x40);
            if (c == '\n' || (c == '\r' && (i + 1 == text.size() || text[i + 1] != '\n'))) ++breaks;
        } else {
            out += c;
        }
    }
    return breaks;
}
