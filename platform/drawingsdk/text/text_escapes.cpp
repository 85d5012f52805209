/*
 * Turns the escapes of a text into single characters. decodeSpecialCharacters goes through the
 * text once, tries the percent codes and then the backslash escapes at each position, and copies
 * the character when neither decoder reports a length. Decoded characters are not scanned again,
 * so "%%%%d" gives "%%d" and not a degree sign. The result is never longer than the input.
 */
#include <cctype>
#include <cstring>
#include <string>

#include "platform/drawingsdk/rx/code_page.h"
#include "platform/drawingsdk/text/text_escapes.h"
#include "platform/drawingsdk/text/text_layout.h"

namespace {

int hexValue(char32_t c) {
    if (c >= '0' && c <= '9') return int(c - '0');
    if (c >= 'a' && c <= 'f') return int(c - 'a' + 10);
    if (c >= 'A' && c <= 'F') return int(c - 'A' + 10);
    return -1;
}

// Reads n hex digits at text[pos]; -1 when they are not all there.
long readHex(const std::u32string& text, std::size_t pos, int n) {
    // Checked before any digit is read, so an escape cut off by the end of the text counts as
    // none.
    if (pos + std::size_t(n) > text.size()) return -1;
    long v = 0;
    for (int i = 0; i < n; ++i) {
        const int h = hexValue(text[pos + std::size_t(i)]);
        if (h < 0) return -1;
        v = v * 16 + h;
    }
    return v;
}

// The character of a double-byte code, 0 when the code page has none.
char32_t fromCodePage(unsigned bytes, const char* codePage) {
    OdCharsetConverter converter(codePage, "UTF-32LE");
    // High byte first, as double-byte text is stored: 0xB0A1 becomes B0, A1.
    const char in[2] = {char((bytes >> 8) & 0xFF), char(bytes & 0xFF)};
    std::string out;
    // Four bytes are exactly one UTF-32 character; a code that converts to nothing or to several
    // is refused.
    if (!converter.convert(std::string_view(in, 2), out) || out.size() != 4) return 0;
    const auto byte = [&out](int i) { return char32_t(static_cast<unsigned char>(out[std::size_t(i)])); };
    return byte(0) | (byte(1) << 8) | (byte(2) << 16) | (byte(3) << 24);
}

}  // namespace

// Shared with the multi-line text parser: decodes \U+XXXX and \M+nXXXX at text[pos] (pos at
// the backslash). Returns the number of characters used, 0 when there is no escape there.
std::size_t decodeUnicodeEscape(const std::u32string& text, std::size_t pos, char32_t& out) {
    if (pos + 2 >= text.size() || text[pos] != '\\' || text[pos + 2] != '+') return 0;
    const char32_t kind = text[pos + 1];
    if (kind == 'U' || kind == 'u') {
        const long v = readHex(text, pos + 3, 4);
        if (v < 0) return 0;
        out = char32_t(v);
        // Backslash, letter, plus sign and four digits.
        return 7;
    }
    if (kind == 'M' || kind == 'm') {
        if (pos + 3 >= text.size()) return 0;
        // The single digit after the plus sign picks the code page, and the four after it are the
        // double-byte code.
        const char* codePage = odDoubleByteCharset(hexValue(text[pos + 3]));
        const long v = readHex(text, pos + 4, 4);
        if (!codePage || v < 0) return 0;
        out = fromCodePage(unsigned(v), codePage);
        // The escape is well formed, so it is used up and shown as "?" when its code has no
        // character; returning 0 would leave the raw escape in the text.
        if (!out) out = U'?';
        return 8;
    }
    return 0;
}

// Decodes %%c, %%d, %%p, %%%, %%nnn at text[pos]; returns characters used, 0 when none.
std::size_t decodePercentCode(const std::u32string& text, std::size_t pos, char32_t& out) {
    if (pos + 2 >= text.size() || text[pos] != '%' || text[pos + 1] != '%') return 0;
    const char32_t c = text[pos + 2];
    switch (c) {
        case 'c':
        case 'C': out = U'\u2300'; return 3;
        case 'd':
        case 'D': out = U'\u00B0'; return 3;
        case 'p':
        case 'P': out = U'\u00B1'; return 3;
        case '%': out = U'%'; return 3;
        case 'u':
        // Toggles stand for no character, so they travel as markers that layoutSingleLineText
        // takes out again while it flips its state.
        case 'U': out = kUnderlineToggle; return 3;
        case 'o':
        case 'O': out = kOverlineToggle; return 3;
        case 'k':
        case 'K': out = kStrikeToggle; return 3;
        default: break;
    }
    if (pos + 4 < text.size() && std::isdigit(int(c)) && std::isdigit(int(text[pos + 3])) &&
        std::isdigit(int(text[pos + 4]))) {
        // The three digits are decimal: "%%065" gives 0 + 60 + 5 = 65, an "A". With fewer than
        // three digits the text stays as written.
        out = char32_t((c - '0') * 100 + (text[pos + 3] - '0') * 10 + (text[pos + 4] - '0'));
        return 5;
    }
    return 0;
}

std::u32string decodeSpecialCharacters(const std::u32string& text) {
    std::u32string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        char32_t ch = 0;
        std::size_t used = decodePercentCode(text, i, ch);
        if (!used) used = decodeUnicodeEscape(text, i, ch);
        if (used) {
            out.push_back(ch);
            i += used;
        } else {
            // Moves on by one character, not past the whole failed escape, so a real escape that
            // starts at the next character is still found.
            out.push_back(text[i++]);
        }
    }
    return out;
}
