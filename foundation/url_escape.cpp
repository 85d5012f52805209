/*
 * Escapes and unescapes address and query bytes. Encode and Decode do the work for the public
 * functions, with options that decide whether plus signs and escaped '+' and '%' are left alone.
 * EscapeUrl chains decoding, conversion to UTF-8 and encoding, so raw, escaped and mixed input
 * reach one form. The query builders encode names and values separately and add the separators
 * afterwards.
 */
#include "foundation/url_escape.h"

#include <cstring>

#include "foundation/text_conversion.h"
#include "platform/win32/hex_digit.h"

namespace {

using velmora::win32::HexDigitValue;

// The length test comes before the digits are read: in "x%4" the percent is at 1 and 1 + 2 is not
// below 3, so it counts as a plain character.
bool IsEscapeAt(std::string_view text, size_t i) {
    return text[i] == '%' && i + 2 < text.size() && HexDigitValue(text[i + 1]) >= 0 && HexDigitValue(text[i + 2]) >= 0;
}

// strchr also finds the terminator, so without the zero test a null byte would belong to every
// set.
bool IsOneOf(unsigned char c, const char* set) { return c != 0 && std::strchr(set, c) != nullptr; }

bool IsAsciiAlnum(unsigned char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// Address normalisation must not change what a plus sign or an escaped '+' or '%' means.
struct EscapeOptions {
    bool keepPlusAndEscapedPercent = false;
};

std::string Encode(std::string_view text, bool keepUrl, EscapeOptions options) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size() + text.size() / 2);
    for (size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c == ' ') {
            out += "%20";
        } else if (c == '+') {
            out += options.keepPlusAndEscapedPercent ? "+" : "%2B";
        } else if (keepUrl && IsEscapeAt(text, i)) {
            // Copies the escape whole and skips its digits; otherwise "%41" would turn into
            // "%2541".
            out.append(text.substr(i, 3));
            i += 2;
        } else if (IsAsciiAlnum(c) || IsOneOf(c, "._-*")) {
            out += static_cast<char>(c);
        } else if (keepUrl && IsOneOf(c, "/:?&=")) {
            out += static_cast<char>(c);
        } else {
            out += '%';
            // The upper four bits give the first digit, the lower four the second: 0x2F becomes
            // "%2F". The byte is unsigned, so the index stays within 0 to 15.
            out += kHex[c >> 4];
            out += kHex[c & 0x0F];
        }
    }
    return out;
}

std::string Decode(std::string_view text, EscapeOptions options) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (IsEscapeAt(text, i)) {
            const auto value = static_cast<unsigned char>(HexDigitValue(text[i + 1]) * 16 + HexDigitValue(text[i + 2]));
            // Escapes of letters, digits and these marks stay escaped, so "%2F" cannot turn into a
            // path separator.
            const bool keep = IsAsciiAlnum(value) || IsOneOf(value, "!$&'()*,-./:;=?@_") ||
                              (options.keepPlusAndEscapedPercent && (value == '+' || value == '%'));
            if (keep) {
                // Only the percent sign is written here; the loop then copies the two digits as
                // ordinary characters, in their original case.
                out += c;
            } else {
                out += value == '+' ? ' ' : static_cast<char>(value);
                i += 2;
            }
        } else if (c == '+' && !options.keepPlusAndEscapedPercent) {
            out += ' ';
        } else {
            out += c;
        }
    }
    return out;
}

// Plain ASCII takes the conversion branch as well, because IsUtf8Text asks for a byte of 0x80 or
// above.
std::string ToUtf8(std::string decoded) { return IsUtf8Text(decoded) ? decoded : CvtAcsiToUtf8(decoded); }

}  // namespace

std::string PercentEncode(std::string_view text, bool keepUrl) { return Encode(text, keepUrl, {}); }

std::string PercentDecode(std::string_view text) { return Decode(text, {}); }

// Counts down the continuation bytes each lead byte announces. For E4 B8 AD the count goes 2, 1, 0
// and the text passes; E4 B8 ends at 1 and fails; in D6 D0 the second byte is no continuation
// byte.
bool IsUtf8Text(std::string_view text) {
    int expected = 0;
    bool allAscii = true;
    for (const char ch : text) {
        const auto c = static_cast<unsigned char>(ch);
        if (c >= 0x80) allAscii = false;
        if (expected > 0) {
            if ((c & 0xC0) != 0x80) return false;
            --expected;
        } else if (c < 0x80) {
            continue;
        } else if (c <= 0xBF) {
            return false;
        } else if (c <= 0xDF) {
            expected = 1;
        } else if (c <= 0xEF) {
            expected = 2;
        } else if (c <= 0xF7) {
            expected = 3;
        } else if (c == 0xFC || c == 0xFD) {
            expected = 5;
        } else {
            expected = 4;
        }
    }
    return expected == 0 && !allAscii;
}

std::string EscapeUrl(std::string_view text, bool keepUrl) {
    const EscapeOptions options{.keepPlusAndEscapedPercent = true};
    // Decoding comes first because the encoding can only be judged on bare bytes. Both passes need
    // the same options, or a '+' would become a space and then "%20".
    return Encode(ToUtf8(Decode(text, options)), keepUrl, options);
}

std::string UnescapeUrl(std::string_view text) { return ToUtf8(PercentDecode(text)); }

std::string BuildQueryString(const std::map<std::string, std::string>& parameters, bool encode) {
    std::string out;
    for (const auto& [key, value] : parameters) {
        // An entry writes at least '=', so the text is empty only before the first one. The map
        // yields names in sorted order.
        if (!out.empty()) out += '&';
        // The address characters are escaped here too, so an '&' or '=' inside a name or value
        // cannot split the query.
        out += encode ? PercentEncode(key, false) : key;
        out += '=';
        out += encode ? PercentEncode(value, false) : value;
    }
    return out;
}

std::string BuildQueryUrl(std::string_view base, const std::map<std::string, std::string>& parameters, bool encode) {
    // The '?' is added even when there are no parameters, and base is not searched for one.
    return std::string(base) + "?" + BuildQueryString(parameters, encode);
}
