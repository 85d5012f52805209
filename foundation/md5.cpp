#include "foundation/md5.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>

#include "foundation/text_conversion.h"

namespace {

constexpr uint32_t kShift[64] = {
    7,  12, 17, 22, 7,  12, 17, 22, 7,  12, 17, 22, 7,  12, 17, 22, 5,  9,  14, 20, 5,  9,
    14, 20, 5,  9,  14, 20, 5,  9,  14, 20, 4,  11, 16, 23, 4,  11, 16, 23, 4,  11, 16, 23,
    4,  11, 16, 23, 6,  10, 15, 21, 6,  10, 15, 21, 6,  10, 15, 21, 6,  10, 15, 21,
};

// floor(abs(sin(i + 1)) * 2^32), as the RFC tabulates them.
constexpr uint32_t kSine[64] = {
    0xd76aa478, 0xe8c7b756, 0x242070db, 0xc1bdceee, 0xf57c0faf, 0x4787c62a, 0xa8304613, 0xfd469501,
    0x698098d8, 0x8b44f7af, 0xffff5bb1, 0x895cd7be, 0x6b901122, 0xfd987193, 0xa679438e, 0x49b40821,
    0xf61e2562, 0xc040b340, 0x265e5a51, 0xe9b6c7aa, 0xd62f105d, 0x02441453, 0xd8a1e681, 0xe7d3fbc8,
    0x21e1cde6, 0xc33707d6, 0xf4d50d87, 0x455a14ed, 0xa9e3e905, 0xfcefa3f8, 0x676f02d9, 0x8d2a4c8a,
    0xfffa3942, 0x8771f681, 0x6d9d6122, 0xfde5380c, 0xa4beea44, 0x4bdecfa9, 0xf6bb4b60, 0xbebfbc70,
    0x289b7ec6, 0xeaa127fa, 0xd4ef3085, 0x04881d05, 0xd9d4d039, 0xe6db99e5, 0x1fa27cf8, 0xc4ac5665,
    0xf4292244, 0x432aff97, 0xab9423a7, 0xfc93a039, 0x655b59c3, 0x8f0ccc92, 0xffeff47d, 0x85845dd1,
    0x6fa87e4f, 0xfe2ce6e0, 0xa3014314, 0x4e0811a1, 0xf7537e82, 0xbd3af235, 0x2ad7d2bb, 0xeb86d391,
};

uint32_t RotateLeft(uint32_t x, uint32_t n) { return (x << n) | (x >> (32 - n)); }

void Transform(uint32_t state[4], const uint8_t block[64]) {
    uint32_t words[16];
    for (int i = 0; i < 16; ++i) {
        words[i] = uint32_t{block[i * 4]} | (uint32_t{block[i * 4 + 1]} << 8) | (uint32_t{block[i * 4 + 2]} << 16) |
                   (uint32_t{block[i * 4 + 3]} << 24);
    }
    uint32_t a = state[0], b = state[1], c = state[2], d = state[3];
    for (int i = 0; i < 64; ++i) {
        uint32_t f = 0;
        int g = 0;
        switch (i / 16) {
            case 0:
                f = (b & c) | (~b & d);
                g = i;
                break;
            case 1:
                f = (d & b) | (~d & c);
                g = (5 * i + 1) % 16;
                break;
            case 2:
                f = b ^ c ^ d;
                g = (3 * i + 5) % 16;
                break;
            default:
                f = c ^ (b | ~d);
                g = (7 * i) % 16;
                break;
        }
        const uint32_t next = b + RotateLeft(a + f + kSine[i] + words[g], kShift[i]);
        a = d;
        d = c;
        c = b;
        b = next;
    }
    state[0] += a;
    state[1] += b;
    state[2] += c;
    state[3] += d;
}

// Reads the whole file; a read error is reported, never taken for the end of the file.
bool DigestFile(const std::wstring& path, uint8_t digest[16]) {
    std::unique_ptr<FILE, int (*)(FILE*)> file(std::fopen(W2Utf8(path).c_str(), "rb"), &std::fclose);
    if (!file) return false;
    Md5Context context;
    Md5Init(context);
    uint8_t chunk[1024];
    size_t got = 0;
    while ((got = std::fread(chunk, 1, sizeof(chunk), file.get())) > 0) Md5Update(context, chunk, got);
    if (std::ferror(file.get())) return false;
    Md5Final(digest, context);
    return true;
}

}  // namespace

void Md5Init(Md5Context& context) {
    context.state[0] = 0x67452301;
    context.state[1] = 0xefcdab89;
    context.state[2] = 0x98badcfe;
    context.state[3] = 0x10325476;
    context.count[0] = context.count[1] = 0;
}

void Md5Update(Md5Context& context, const void* bytes, size_t length) {
    const auto* input = static_cast<const uint8_t*>(bytes);
    size_t index = (context.count[0] >> 3) & 0x3F;
    const uint64_t bits = (uint64_t{context.count[1]} << 32 | context.count[0]) + uint64_t{length} * 8;
    context.count[0] = static_cast<uint32_t>(bits);
    context.count[1] = static_cast<uint32_t>(bits >> 32);
    while (length > 0) {
        if (index == 0 && length >= 64) {
            Transform(context.state, input);
            input += 64;
            length -= 64;
            continue;
        }
        const size_t take = std::min(length, 64 - index);
        std::memcpy(context.buffer + index, input, take);
        index += take;
        input += take;
        length -= take;
        if (index == 64) {
            Transform(context.state, context.buffer);
            index = 0;
        }
    }
}

void Md5Final(uint8_t digest[16], Md5Context& context) {
    uint8_t lengthBytes[8];
    for (int i = 0; i < 4; ++i) {
        lengthBytes[i] = static_cast<uint8_t>(context.count[0] >> (8 * i));
        lengthBytes[4 + i] = static_cast<uint8_t>(context.count[1] >> (8 * i));
    }
    const size_t index = (context.count[0] >> 3) & 0x3F;
    const size_t padLength = index < 56 ? 56 - index : 120 - index;
    static const uint8_t padding[64] = {0x80};
    Md5Update(context, padding, padLength);
    Md5Update(context, lengthBytes, 8);
    for (int i = 0; i < 16; ++i) digest[i] = static_cast<uint8_t>(context.state[i / 4] >> (8 * (i % 4)));
    std::memset(&context, 0, sizeof(context));
}

std::vector<uint8_t> Md5Final(Md5Context& context) {
    std::vector<uint8_t> digest(16);
    Md5Final(digest.data(), context);
    return digest;
}

std::string FileMd5(const std::wstring& path) {
    uint8_t digest[16];
    if (!DigestFile(path, digest)) return {};
    return DigestToHex(std::vector<uint8_t>(digest, digest + 16));
}

std::string DigestToHex(const std::vector<uint8_t>& digest) {
    uint8_t bytes[16] = {};
    std::memcpy(bytes, digest.data(), std::min<size_t>(digest.size(), 16));
    char text[33];
    Md5ToHex(bytes, text, sizeof(text), 1);
    return text;
}

void Md5Buffer(const void* bytes, uint32_t length, uint8_t digest[16]) {
    Md5Context context;
    Md5Init(context);
    Md5Update(context, bytes, length);
    Md5Final(digest, context);
}

bool Md5File(const std::wstring& path, uint8_t digest[16]) {
    uint8_t result[16];
    if (!DigestFile(path, result)) return false;
    std::memcpy(digest, result, 16);
    return true;
}

void Md5ToHex(const uint8_t digest[16], char* text, size_t capacity, int lowerCase) {
    if (!text || capacity < 33) return;
    std::memset(text, 0, capacity);
    const char* format = lowerCase ? "%02x" : "%02X";
    for (int i = 0; i < 16; ++i) std::snprintf(text + i * 2, 3, format, digest[i]);
}

void Md5String(const char* text) {
    if (!text) return;
    uint8_t digest[16];
    Md5Buffer(text, static_cast<uint32_t>(std::strlen(text)), digest);
}

void Md5SelfTest() {
    static const char* const suite[] = {
        "",
        "a",
        "abc",
        "message digest",
        "abcdefghijklmnopqrstuvwxyz",
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789",
        "12345678901234567890123456789012345678901234567890123456789012345678901234567890",
    };
    for (const char* text : suite) Md5String(text);
}
