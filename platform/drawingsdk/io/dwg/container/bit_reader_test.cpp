#include "platform/drawingsdk/io/dwg/container/bit_reader.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/drawingsdk/io/common/dwg_read_error.h"

namespace dwgio {
namespace {

// Packs a string of '0'/'1' (spaces ignored) into bytes, most significant bit first.
std::vector<std::uint8_t> Bits(const std::string& pattern) {
    std::vector<std::uint8_t> out;
    int n = 0;
    for (char c : pattern) {
        if (c == ' ') continue;
        if (n % 8 == 0) out.push_back(0);
        if (c == '1') out.back() |= static_cast<std::uint8_t>(0x80 >> (n % 8));
        ++n;
    }
    return out;
}

TEST(DwgBitReader, ReadsBitCodedNumbers) {
    struct Case {
        const char* bits;
        std::int64_t expected;
        int kind;  // 0 BS, 1 BL, 2 MC, 3 UMC, 4 MS
    };
    const Case cases[] = {
        {"10", 0, 0},
        {"11", 256, 0},
        {"01 00000101", 5, 0},
        {"00 00110100 00010010", 0x1234, 0},
        {"10", 0, 1},
        {"01 11111111", 255, 1},
        {"00 01111000 01010110 00110100 00010010", 0x12345678, 1},
        {"00000101", 5, 2},
        {"01000101", -5, 2},
        {"10000001 00000001", 129, 2},
        {"10000001 01000001", -129, 2},
        {"10000001 00000001", 129, 3},
        {"01111111", 127, 3},
        {"00000001 10000000 00000010 00000000", 1 | (2 << 15), 4},
    };
    for (const Case& c : cases) {
        const auto data = Bits(c.bits);
        DwgBitReader r(data.data(), data.size(), DwgVersion::R2000);
        std::int64_t value = 0;
        switch (c.kind) {
            case 0: value = r.BS(); break;
            case 1: value = r.BL(); break;
            case 2: value = r.MC(); break;
            case 3: value = static_cast<std::int64_t>(r.UMC()); break;
            case 4: value = r.MS(); break;
        }
        EXPECT_EQ(value, c.expected) << c.bits;
    }
}

TEST(DwgBitReader, ReadsDoublesWithDefaults) {
    const auto one = Bits("01");
    EXPECT_EQ(DwgBitReader(one.data(), one.size(), DwgVersion::R2000).BD(), 1.0);
    // DD with code 01 replaces the low four bytes of the default; with code 10 bytes 4 and 5
    // first, then the low four. A bit before them puts every byte off its boundary.
    const double base = 3.5;
    std::uint64_t raw;
    std::memcpy(&raw, &base, 8);
    auto bytesOf = [](std::uint64_t value, int count) {
        std::string pattern;
        for (int i = 0; i < count; ++i) {
            for (int b = 7; b >= 0; --b) pattern += ((value >> (8 * i)) >> b) & 1 ? '1' : '0';
        }
        return pattern;
    };
    const std::uint32_t low = 0x11223344;
    const std::uint16_t middle = 0xA55A;
    // Then eight bytes more, so that they load as in a long stream.
    const auto data =
        Bits("1" + ("01" + bytesOf(low, 4)) + ("10" + bytesOf(middle, 2) + bytesOf(low, 4)) + std::string(64, '0'));
    DwgBitReader r(data.data(), data.size(), DwgVersion::R2000);
    r.B();
    for (const std::uint64_t expected :
         {(raw & 0xFFFFFFFF00000000ull) | low, (raw & 0xFFFF000000000000ull) | std::uint64_t(middle) << 32 | low}) {
        const double d = r.DD(base);
        std::uint64_t got;
        std::memcpy(&got, &d, 8);
        EXPECT_EQ(got, expected);
    }
}

// Raw eight-byte values at every bit offset, from a stream of its own and from one inside a
// larger buffer whose bytes past the stream's end load but are never read.
TEST(DwgBitReader, ReadsRawEightByteValuesAtEveryBitOffset) {
    const std::uint64_t value = 0x0123456789ABCDEFull;
    for (unsigned offset = 0; offset < 8; ++offset) {
        SCOPED_TRACE(offset);
        std::string pattern(offset, '1');
        for (int i = 0; i < 8; ++i) {
            for (int b = 7; b >= 0; --b) pattern += ((value >> (8 * i)) >> b) & 1 ? '1' : '0';
        }
        std::vector<std::uint8_t> buffer = Bits(pattern);
        const std::size_t size = buffer.size();
        buffer.resize(size + 16, 0xFF);
        for (std::size_t loadable : {size, buffer.size()}) {
            DwgBitReader r(buffer.data(), size, DwgVersion::R2000, loadable);
            r.skipBits(offset);
            EXPECT_EQ(r.RLL(), value);
            r.seek(offset);
            const double d = r.RD();
            std::uint64_t raw;
            std::memcpy(&raw, &d, 8);
            EXPECT_EQ(raw, value);
            EXPECT_THROW(r.RLL(), DwgReadError);
        }
    }
}

TEST(DwgBitReader, ResolvesRelativeHandles) {
    // Code 6 (+1), counter 0; code 0xC (-offset), counter 1, value 3; code 5, counter 2, 0x0102.
    const auto data = Bits("0110 0000  1100 0001 00000011  0101 0010 00000001 00000010");
    DwgBitReader r(data.data(), data.size(), DwgVersion::R2000);
    EXPECT_EQ(r.H().Absolute(0x20), 0x21u);
    EXPECT_EQ(r.H().Absolute(0x20), 0x1Du);
    EXPECT_EQ(r.H().Absolute(0x20), 0x102u);
}

// Handles of every length, from a stream of its own and from one inside a larger buffer, whose
// bytes past the stream's end load but are never read.
TEST(DwgBitReader, ReadsHandlesOfEveryLengthUpToTheStreamsEnd) {
    for (unsigned length = 0; length <= 8; ++length) {
        SCOPED_TRACE(length);
        std::vector<std::uint8_t> buffer = {static_cast<std::uint8_t>(0x30 | length)};
        std::uint64_t expected = 0;
        for (unsigned i = 0; i < length; ++i) {
            buffer.push_back(static_cast<std::uint8_t>(0x81 + 17 * i));
            expected = expected << 8 | buffer.back();
        }
        const std::size_t size = buffer.size();
        buffer.resize(size + 16, 0xFF);
        for (std::size_t loadable : {size, buffer.size()}) {
            DwgBitReader r(buffer.data(), size, DwgVersion::R2000, loadable);
            const DwgHandleRef h = r.H();
            EXPECT_EQ(h.code, 3);
            EXPECT_EQ(h.value, expected);
            EXPECT_EQ(r.remaining(), 0u);
            EXPECT_THROW(r.B(), DwgReadError);
        }
    }
}

TEST(DwgBitReader, ReadsTextInBothEncodings) {
    // BS length 2 as RC, then "Hi" as bytes (before AC1021) or as UTF-16 units (after).
    const auto narrow = Bits("01 00000010 01001000 01101001");
    DwgBitReader a(narrow.data(), narrow.size(), DwgVersion::R2000);
    EXPECT_EQ(a.TV(), L"Hi");
    const auto wide =
        Bits("01 00000001 00000000 11011000 00000000 11011110");  // U+10000 as a surrogate pair... one unit only
    DwgBitReader b(wide.data(), wide.size(), DwgVersion::R2007);
    EXPECT_EQ(b.TV(), std::wstring(1, L'\xFFFD'));
    const auto pair = Bits("01 00000010 00000000 11011000 00000000 11011100");
    DwgBitReader c(pair.data(), pair.size(), DwgVersion::R2007);
    EXPECT_EQ(c.TV(), std::wstring(1, static_cast<wchar_t>(0x10000)));
}

TEST(DwgBitReader, FailsCleanlyAtTheEnd) {
    const auto data = Bits("00 0000");  // BS announcing a raw short that is not there
    DwgBitReader r(data.data(), data.size(), DwgVersion::R2000);
    EXPECT_THROW(r.BS(), DwgReadError);
    const auto longText = Bits("01 11111111");  // 255 characters announced, none present
    DwgBitReader t(longText.data(), longText.size(), DwgVersion::R2000);
    EXPECT_THROW(t.TV(), DwgReadError);
    const std::uint8_t endless[12] = {0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80};
    DwgBitReader m(endless, sizeof endless, DwgVersion::R2000);
    EXPECT_THROW(m.MC(), DwgReadError);
}

}  // namespace
}  // namespace dwgio
