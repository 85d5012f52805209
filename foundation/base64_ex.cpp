/*
 * Converts bytes to Base64 and back, three bytes to four characters at a time. The text and file
 * forms go through UTF-8 and end in Encode or Decode, so the grouping and padding rules live in
 * those two alone. A failure gives an empty or false result and a text in err_, the only state.
 * Success does not clear that text, so it describes the last failure, not the last call.
 */
#include "foundation/base64_ex.h"

#include "foundation/file_read_write_bytes.h"
#include "foundation/text_conversion.h"

namespace {

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
// One past 'z' (122), so 123. It only decides which error text Decode gives: '{' (123) and above
// are out of range, lower strangers are illegal characters.
constexpr int kDecodeTableSize = 'z' + 1;

// The value of an alphabet character, or -1.
int SextetOf(unsigned char c) {
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= 'a' && c <= 'z') return c - 'a' + 26;
    if (c >= '0' && c <= '9') return c - '0' + 52;
    if (c == '+') return 62;
    if (c == '/') return 63;
    return -1;
}

}  // namespace

// Missing bytes of the last group count as zero bits and their places become '='. "ab" packs to
// 0x616200, whose sextets 24, 22 and 8 give "YWI" and then one '='.
std::string CBase64Ex::Encode(const void* bytes, std::size_t length) {
    const auto* in = static_cast<const unsigned char*>(bytes);
    std::string out;
    // Rounded up to whole groups: 4 bytes need (4 + 2) / 3 * 4 = 8 characters.
    out.reserve((length + 2) / 3 * 4);
    for (std::size_t i = 0; i < length; i += 3) {
        const std::size_t left = length - i;
        const unsigned group = (in[i] << 16) | (left > 1 ? in[i + 1] << 8 : 0) | (left > 2 ? in[i + 2] : 0);
        out.push_back(kAlphabet[(group >> 18) & 63]);
        out.push_back(kAlphabet[(group >> 12) & 63]);
        out.push_back(left > 1 ? kAlphabet[(group >> 6) & 63] : '=');
        out.push_back(left > 2 ? kAlphabet[group & 63] : '=');
    }
    return out;
}

std::wstring CBase64Ex::EncodeBytesW(const void* bytes, std::size_t length) { return Utf82W(Encode(bytes, length)); }

std::wstring CBase64Ex::EncodeW(const std::wstring& text) {
    const std::string utf8 = W2Utf8(text);
    return EncodeBytesW(utf8.data(), utf8.size());
}

std::wstring CBase64Ex::EncodeFile(const std::wstring& path) {
    CFileReadWriteBytes reader;
    const char* bytes = reader.ReadAll(path);
    if (!bytes) {
        err_.Format(L"Err:FileRead,%s", path);
        return {};
    }
    // An empty file is reported as a failure with its own text, apart from a file that could not
    // be read.
    if (reader.GetSize() == 0) {
        err_.Format(L"Err:FileGetSize,%s", path);
        return {};
    }
    return EncodeBytesW(bytes, static_cast<std::size_t>(reader.GetSize()));
}

std::string CBase64Ex::Decode(const char* characters, std::size_t length) {
    const auto* in = reinterpret_cast<const unsigned char*>(characters);
    std::string out;
    if (!in) return out;
    out.reserve(length / 4 * 3);
    bool padded = false;
    std::size_t i = 0;
    while (i < length) {
        // Line breaks are skipped only here, at a group's start; inside a group they fail as
        // illegal characters.
        if (in[i] == '\r' || in[i] == '\n') {
            ++i;
            continue;
        }
        // i is below length, so the subtraction cannot wrap, and passing this test makes in[i + 3]
        // readable below.
        if (padded || length - i < 4) {
            if (padded) {
                err_.Format(L"Err:Base64 填充后仍有数据,%Iu", i);
            } else {
                err_.Format(L"Err:Base64 数据不完整,%Iu", length);
            }
            return {};
        }
        int sextets[4];
        int padding = 0;
        for (int k = 0; k < 4; ++k) {
            const unsigned char c = in[i + k];
            if (c >= kDecodeTableSize) {
                err_.Format(L"Err:DecodeTable 索引越界,%d,%d", int{c}, kDecodeTableSize);
                return {};
            }
            sextets[k] = SextetOf(c);
            // Padding may only fill the end of a group, and at most its last two places.
            const bool validPadding = c == '=' && k >= 2 && (k == 3 || in[i + 3] == '=');
            if (c == '=' && validPadding) ++padding;
            if (sextets[k] < 0 && !validPadding) {
                err_.Format(L"Err:Base64 非法字符,%d,%Iu", int{c}, i + k);
                return {};
            }
        }
        // A padded place holds -1 in sextets and must stay out of the group. "YQ==" has 24 and 16,
        // which make 0x610000, and only the top byte, 'a', is written.
        const unsigned group = (sextets[0] << 18) | (sextets[1] << 12) | (padding < 2 ? sextets[2] << 6 : 0) |
                               (padding < 1 ? sextets[3] : 0);
        out.push_back(static_cast<char>(group >> 16));
        if (padding < 2) out.push_back(static_cast<char>((group >> 8) & 0xFF));
        if (padding < 1) out.push_back(static_cast<char>(group & 0xFF));
        padded = padding > 0;
        i += 4;
    }
    return out;
}

std::wstring CBase64Ex::DecodeBytesW(const char* characters, std::size_t length) {
    return Utf82W(Decode(characters, length));
}

std::wstring CBase64Ex::DecodeW(const std::wstring& text) {
    const std::string utf8 = W2Utf8(text);
    return DecodeBytesW(utf8.data(), utf8.size());
}

bool CBase64Ex::DecodeToFile(const std::wstring& text, const std::wstring& path) {
    const std::string utf8 = W2Utf8(text);
    const std::string bytes = Decode(utf8.data(), utf8.size());
    // Empty text and failed decoding both stop here, before an existing file could be replaced;
    // only the latter sets err_.
    if (bytes.empty()) return false;
    if (!WriteBytesToFile(path, bytes.data(), bytes.size())) {
        err_.Format(L"Err:FileUpdate,%s", path);
        return false;
    }
    return true;
}
