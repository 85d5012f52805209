/*
 * Appends DXF groups in binary form to a string that the caller owns, and renders such groups as
 * ASCII lines. Both directions take the kind of a code from one table, so the width integer()
 * writes is the width BinaryDxfToAscii() reads; groups have no overall length, and one wrong width
 * would shift everything after it. real(), binary() and the string methods do not consult the
 * table, so their callers must pass a code of the matching kind. Groups land in the order of the
 * calls, and the file signature is not among them.
 */
#include "platform/drawingsdk/io/common/dxf_group_writer.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdio>
#include <cstring>

#include "platform/drawingsdk/rx/utf8.h"

namespace dwgio {

// The signature ends in a NUL and has a fixed length, so it is compared with memcmp over its
// sizeof and not as a C string.
const char kBinaryDxfSentinel[22] = {'A', 'u', 't', 'o', 'C', 'A', 'D', ' ',  'B',  'i',    'n',
                                     'a', 'r', 'y', ' ', 'D', 'X', 'F', '\r', '\n', '\x1a', '\0'};

namespace {

constexpr int kFirstCode = -5, kLastCode = 1071;

// Codes in the gaps between these ranges are strings, among them 330, whose handles travel as
// hexadecimal text. Changing a range changes what is written and what is read alike.
constexpr DxfValueKind KindOfCodeInRange(int c) {
    if (c >= 10 && c <= 59) return DxfValueKind::Double;
    if (c >= 60 && c <= 79) return DxfValueKind::Int16;
    if (c >= 90 && c <= 99) return DxfValueKind::Int32;
    if (c >= 110 && c <= 149) return DxfValueKind::Double;
    if (c >= 160 && c <= 169) return DxfValueKind::Int64;
    if (c >= 170 && c <= 179) return DxfValueKind::Int16;
    if (c >= 210 && c <= 239) return DxfValueKind::Double;
    if (c >= 270 && c <= 289) return DxfValueKind::Int16;
    if (c >= 290 && c <= 299) return DxfValueKind::Bool;
    if (c >= 310 && c <= 319) return DxfValueKind::Binary;
    if (c >= 370 && c <= 389) return DxfValueKind::Int16;
    if (c >= 400 && c <= 409) return DxfValueKind::Int16;
    if (c >= 420 && c <= 429) return DxfValueKind::Int32;
    if (c >= 440 && c <= 459) return DxfValueKind::Int32;
    if (c >= 460 && c <= 469) return DxfValueKind::Double;
    if (c == 1004) return DxfValueKind::Binary;
    if (c >= 1010 && c <= 1059) return DxfValueKind::Double;
    if (c >= 1060 && c <= 1070) return DxfValueKind::Int16;
    if (c == 1071) return DxfValueKind::Int32;
    return DxfValueKind::String;
}

// Every group written asks for its code's kind: one load instead of a run of comparisons.
constexpr auto kKindOfCode = [] {
    // Both ends belong to the table, hence the + 1: it has 1077 entries, with code -5 at index 0
    // and 1071 at index 1076.
    std::array<DxfValueKind, kLastCode - kFirstCode + 1> kinds{};
    for (int c = kFirstCode; c <= kLastCode; ++c) kinds[static_cast<std::size_t>(c - kFirstCode)] = KindOfCodeInRange(c);
    return kinds;
}();

}  // namespace

DxfValueKind DxfKindOfCode(int c) {
    return c >= kFirstCode && c <= kLastCode ? kKindOfCode[static_cast<std::size_t>(c - kFirstCode)]
                                             : DxfValueKind::String;
}

// The low byte goes first: 330 is 0x014A and becomes 4A 01. A negative code keeps its two's
// complement form, so -5 becomes FB FF and reads back through int16_t.
void DxfGroupWriter::code(int c) {
    const char bytes[2] = {static_cast<char>(c & 0xFF), static_cast<char>((c >> 8) & 0xFF)};
    out_.append(bytes, 2);
}

// Most groups of a decoded object are short strings: each is laid out on the stack and goes in
// with one append. Longer ones are placed with one resize, which also gives them the zero byte
// that ends them.
constexpr std::size_t kShortText = 61;

char* DxfGroupWriter::placeString(int c, std::size_t length) {
    const std::size_t at = out_.size();
    out_.resize(at + 2 + length + 1);
    // Taken after the resize, which may move the buffer. For the same reason a long value must not
    // be a view into the output string, and the returned pointer ends with the next append.
    char* group = out_.data() + at;
    group[0] = static_cast<char>(c & 0xFF);
    group[1] = static_cast<char>((c >> 8) & 0xFF);
    return group + 2;
}

// An embedded NUL would end the value early; such characters cannot be carried and become spaces.
template <class Char>
void DxfGroupWriter::shortString(int c, const Char* value, std::size_t length) {
    // Holds the code, up to 61 characters and the end, 64 bytes in all. The length is not checked
    // here; both callers compare it with kShortText first.
    char group[2 + kShortText + 1];
    group[0] = static_cast<char>(c & 0xFF);
    group[1] = static_cast<char>((c >> 8) & 0xFF);
    for (std::size_t i = 0; i < length; ++i) group[2 + i] = value[i] ? static_cast<char>(value[i]) : ' ';
    group[2 + length] = '\0';
    out_.append(group, length + 3);
}

void DxfGroupWriter::ascii(int c, std::string_view value) {
    if (value.size() <= kShortText) return shortString(c, value.data(), value.size());
    char* text = placeString(c, value.size());
    std::memcpy(text, value.data(), value.size());
    // The search comes first so that a value without NULs, the usual case, is not rewritten.
    if (std::memchr(text, '\0', value.size())) std::replace(text, text + value.size(), '\0', ' ');
}

void DxfGroupWriter::text(int c, std::wstring_view value) {
    bool ascii7 = true;
    for (wchar_t ch : value) {
        // The cast makes a negative wchar_t, possible where the type is signed, count as
        // non-ASCII. One such character sends the whole value through UTF-8, and ascii() then
        // picks the short or long path by the converted length.
        if (static_cast<std::uint32_t>(ch) >= 0x80) {
            ascii7 = false;
            break;
        }
    }
    if (!ascii7) {
        ascii(c, odWideToUtf8(value));
        return;
    }
    if (value.size() <= kShortText) return shortString(c, value.data(), value.size());
    char* text = placeString(c, value.size());
    for (std::size_t i = 0; i < value.size(); ++i) text[i] = value[i] ? static_cast<char>(value[i]) : ' ';
}

void DxfGroupWriter::real(int c, double value) {
    char bytes[10] = {static_cast<char>(c & 0xFF), static_cast<char>((c >> 8) & 0xFF)};
    std::memcpy(bytes + 2, &value, 8);
    out_.append(bytes, 10);
}

// Writes the low bytes of the value, as many as the code's kind has, so the value must fit: 70
// with -2 gives 46 00 FE FF. A string code gets decimal digits and a NUL instead.
void DxfGroupWriter::integer(int c, std::int64_t value) {
    char group[2 + 24] = {static_cast<char>(c & 0xFF), static_cast<char>((c >> 8) & 0xFF)};
    int width;
    switch (DxfKindOfCode(c)) {
        case DxfValueKind::Bool: width = 1; break;
        case DxfValueKind::Int16: width = 2; break;
        case DxfValueKind::Int32: width = 4; break;
        case DxfValueKind::Int64: width = 8; break;
        default: {
            // The longest value, -9223372036854775808, has 20 characters and fits; the limit
            // passed here keeps one byte back for the NUL.
            char* end = std::to_chars(group + 2, group + sizeof group - 1, value).ptr;
            *end++ = '\0';
            out_.append(group, static_cast<std::size_t>(end - group));
            return;
        }
    }
    for (int i = 0; i < width; ++i)
        group[2 + i] = static_cast<char>((static_cast<std::uint64_t>(value) >> (8 * i)) & 0xFF);
    out_.append(group, static_cast<std::size_t>(2 + width));
}

// Every object names itself and its owner by handle: the whole group goes in with one append.
void DxfGroupWriter::handle(int c, std::uint64_t value) {
    // Filled from the back, since the number of digits is known only at the end: 0x1F puts down
    // the NUL, F, 1 and then the code, high byte first. The do loop runs once even for zero, which
    // gives "0".
    char group[2 + 16 + 1];
    char* p = group + sizeof group;
    *--p = '\0';
    do {
        *--p = "0123456789ABCDEF"[value & 0xF];
        value >>= 4;
    } while (value != 0);
    *--p = static_cast<char>((c >> 8) & 0xFF);
    *--p = static_cast<char>(c & 0xFF);
    out_.append(p, static_cast<std::size_t>(group + sizeof group - p));
}

// Splits the data into groups of at most 127 bytes, each with the code repeated and a length byte:
// 300 bytes become 127, 127 and 46. Empty data still writes one group, with length 0.
void DxfGroupWriter::binary(int c, const std::uint8_t* data, std::size_t size) {
    do {
        const std::size_t chunk = size < 127 ? size : 127;
        code(c);
        out_.push_back(static_cast<char>(chunk));
        out_.append(reinterpret_cast<const char*>(data), chunk);
        data += chunk;
        size -= chunk;
    } while (size != 0);
}

std::string BinaryDxfToAscii(std::string_view in) {
    std::string out;
    std::size_t pos = 0;
    // The signature is optional, so a whole file and a bare run of groups can both be rendered.
    if (in.size() >= sizeof kBinaryDxfSentinel &&
        std::memcmp(in.data(), kBinaryDxfSentinel, sizeof kBinaryDxfSentinel) == 0) {
        pos = sizeof kBinaryDxfSentinel;
    }
    auto u8 = [&](std::size_t i) { return static_cast<std::uint8_t>(in[i]); };
    char line[64];
    while (pos + 2 <= in.size()) {
        const int c = static_cast<std::int16_t>(u8(pos) | u8(pos + 1) << 8);
        pos += 2;
        std::snprintf(line, sizeof line, "%3d\n", c);
        out += line;
        std::uint64_t v = 0;
        auto take = [&](int width) {
            v = 0;
            // Input that ends inside a value leaves the missing high bytes zero instead of reading
            // past the end.
            for (int i = 0; i < width && pos < in.size(); ++i) v |= std::uint64_t(u8(pos++)) << (8 * i);
        };
        switch (DxfKindOfCode(c)) {
            case DxfValueKind::String: {
                const std::size_t end = in.find('\0', pos);
                const std::size_t stop = end == std::string_view::npos ? in.size() : end;
                out.append(in.substr(pos, stop - pos));
                out.push_back('\n');
                // Steps over the NUL. For a string without one this lands beyond the input, which
                // ends the outer loop.
                pos = stop + 1;
                break;
            }
            case DxfValueKind::Double: {
                take(8);
                double d;
                std::memcpy(&d, &v, 8);
                // Fifteen digits print 0.1 as 0.1, but they do not bring every double back bit for
                // bit.
                std::snprintf(line, sizeof line, "%.15g\n", d);
                out += line;
                break;
            }
            case DxfValueKind::Bool:
                take(1);
                out += std::to_string(v) + "\n";
                break;
            case DxfValueKind::Int16:
                take(2);
                out += std::to_string(static_cast<std::int16_t>(v)) + "\n";
                break;
            case DxfValueKind::Int32:
                take(4);
                out += std::to_string(static_cast<std::int32_t>(v)) + "\n";
                break;
            case DxfValueKind::Int64:
                take(8);
                out += std::to_string(static_cast<std::int64_t>(v)) + "\n";
                break;
            case DxfValueKind::Binary: {
                const std::size_t n = pos < in.size() ? u8(pos++) : 0;
                for (std::size_t i = 0; i < n && pos < in.size(); ++i) {
                    std::snprintf(line, sizeof line, "%02X", u8(pos++));
                    out += line;
                }
                out.push_back('\n');
                break;
            }
        }
    }
    return out;
}

}  // namespace dwgio
