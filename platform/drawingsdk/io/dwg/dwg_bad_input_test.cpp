// Damaged, truncated and hostile files end in a DwgReadError or a recovered drawing; never a
// crash, hang or other failure.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <random>

#include "platform/drawingsdk/io/dwg/container/dwg_file.h"
#include "platform/drawingsdk/io/common/dwg_read_error.h"
#include "platform/drawingsdk/io/dwg/dwg_test_support.h"
#include "platform/drawingsdk/io/dwg/pipeline/dwg_to_dxf.h"
#include "testing/samples.h"

namespace dwgio {
namespace {

// Reads the bytes; true when a drawing came out, false for a clean error.
bool ReadsOrFailsCleanly(const std::vector<std::uint8_t>& bytes) {
    DwgReadOptions options;
    options.threads = 1;
    try {
        // The drawing is discarded; only whether the call returns matters. An exception of another
        // type is not caught here, so it fails the calling test.
        ReadDwgAsDxf(bytes.data(), bytes.size(), options);
        return true;
    } catch (const DwgReadError& e) {
        // An error without text fails the test too, even where the caller ignores the returned
        // value.
        EXPECT_FALSE(std::string(e.what()).empty());
        return false;
    }
}

const char* kSamples[] = {"r14/Leader.dwg", "2000/Line.dwg", "2004/Text.dwg",    "2007/Line.dwg",
                          "2010/Arc.dwg",   "2013/Text.dwg", "2018/Polyline.dwg"};

TEST(DwgBadInput, TruncatedFilesFailCleanly) {
    for (const char* name : kSamples) {
        SCOPED_TRACE(name);
        const auto bytes = testing::ReadBytes(velmora::testing::SamplesDir("corpus") / name);
        // Prefixes this short must raise an error. The min below keeps the end iterator inside a
        // sample smaller than the cut.
        for (std::size_t size : {std::size_t(0), std::size_t(6), std::size_t(0x80), std::size_t(0x100)}) {
            EXPECT_FALSE(ReadsOrFailsCleanly({bytes.begin(), bytes.begin() + std::min(size, bytes.size())}));
        }
        // The step spreads about 23 cuts over the file: 23000 bytes give steps of 1001, so 256,
        // 1257 and so on up to 22278. Whether a longer prefix still reads is left open, so the
        // result is ignored.
        for (std::size_t size = 0x100; size < bytes.size(); size += bytes.size() / 23 + 1) {
            ReadsOrFailsCleanly({bytes.begin(), bytes.begin() + size});
        }
    }
}

TEST(DwgBadInput, CorruptedBytesNeverCrash) {
    // The fixed seed repeats the same damage on every run. The generator is shared by all samples,
    // so adding or moving one changes the damage done to those after it.
    std::mt19937 random(12);
    for (const char* name : kSamples) {
        SCOPED_TRACE(name);
        const auto original = testing::ReadBytes(velmora::testing::SamplesDir("corpus") / name);
        for (int round = 0; round < 60; ++round) {
            // A fresh copy each round keeps damage from piling up.
            auto bytes = original;
            const int flips = 1 + static_cast<int>(random() % 8);
            for (int i = 0; i < flips; ++i) {
                // Half the damage goes to the first pages, where the maps are.
                const std::size_t limit = (random() % 2) ? std::min<std::size_t>(bytes.size(), 0x1000) : bytes.size();
                // The mask runs from 1 to 255, never 0, so each hit changes its byte, though a
                // second hit on the same byte can undo the first.
                bytes[random() % limit] ^= static_cast<std::uint8_t>(1 + random() % 255);
            }
            ReadsOrFailsCleanly(bytes);
        }
    }
}

TEST(DwgBadInput, ExplainsWhatCannotBeRead) {
    struct Case {
        std::vector<std::uint8_t> bytes;
        const char* message;
    };
    auto sample = testing::ReadBytes(velmora::testing::SamplesDir("corpus") / "2004/Line.dwg");
    auto encrypted = sample;
    encrypted[0x18] |= 1;  // the header's security flags: data encrypted
    std::vector<std::uint8_t> text(300, 'x');
    auto future = sample;
    // The signature AC1018 becomes AC1019, so the file still looks like a DWG but of an unknown
    // version.
    future[5] = '9';  // AC1019 does not exist
    const Case cases[] = {
        {encrypted, "password"},
        {text, "not a DWG"},
        {future, "not supported"},
    };
    for (const Case& c : cases) {
        try {
            ReadDwgAsDxf(c.bytes.data(), c.bytes.size());
            ADD_FAILURE() << "read without error; expected: " << c.message;
        } catch (const DwgReadError& e) {
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
        }
    }
}

TEST(DwgBadInput, DamagedObjectsAreReportedAndTheRestIsKept) {
    auto bytes = testing::ReadBytes(velmora::testing::SamplesDir("corpus") / "2000/Line.dwg");
    // Read before the damage below, since its object count is the yardstick: damaged objects must
    // still be counted.
    const DwgReadResult clean = ReadDwgAsDxf(bytes.data(), bytes.size());
    // Damage the middle of the objects area: CRC failures are reported, the drawing still reads.
    for (std::size_t i = bytes.size() / 2; i < bytes.size() / 2 + 64; ++i) bytes[i] ^= 0x5A;
    const DwgReadResult damaged = ReadDwgAsDxf(bytes.data(), bytes.size());
    EXPECT_GT(damaged.statistics.crcFailures, 0u);
    EXPECT_FALSE(damaged.warnings.empty());
    EXPECT_EQ(damaged.statistics.objects, clean.statistics.objects);
}

// Reads four bytes, lowest first, so 06 00 00 00 gives 6. Widening before the shift keeps the top
// byte out of the sign bit of an int. at + 3 must lie within b.
std::uint32_t Le32At(const std::vector<std::uint8_t>& b, std::size_t at) {
    return std::uint32_t(b[at]) | std::uint32_t(b[at + 1]) << 8 | std::uint32_t(b[at + 2]) << 16 |
           std::uint32_t(b[at + 3]) << 24;
}

// Where a section's payload starts and ends in an R2000 file, whose sections are views into it.
std::pair<std::size_t, std::size_t> SectionSpan(const std::vector<std::uint8_t>& bytes, ByteView DwgFile::*section) {
    DwgFile file;
    file.bytes = {bytes.data(), bytes.size()};
    ReadDwgLayout(file);
    // ReadDwgLayout has to run first, as it sets the views. The subtraction gives a file offset
    // only while the view points into bytes. The end is exclusive: it names the first byte after
    // the payload, where the cases below expect the CRC.
    const ByteView view = file.*section;
    const auto start = static_cast<std::size_t>(view.data - bytes.data());
    return {start, start + view.size};
}

// The page map's address, from the encrypted header of a paged file.
std::size_t PageMapAddress(const std::vector<std::uint8_t>& b) {
    std::uint32_t seed = 1;
    std::uint8_t header[0x6C];
    for (int i = 0; i < 0x6C; ++i) {
        seed = seed * 0x343FD + 0x269EC3;
        // XOR with bits 16 to 23 of the generator undoes the encryption. From seed 1 the first
        // step gives 0x29E2C0, so the first key byte is 0x29; the 32-bit wrap-around is part of
        // the sequence.
        header[i] = static_cast<std::uint8_t>(b[0x80 + i] ^ (seed >> 16));
    }
    // Takes the low three bytes of the address, counted from 0x100: 00 20 00 gives 0x2000, hence
    // file offset 0x2100.
    return (std::size_t(header[0x54]) | std::size_t(header[0x55]) << 8 | std::size_t(header[0x56]) << 16) + 0x100;
}

TEST(DwgBadInput, CheckValueFailuresAreReportedAndTheDrawingStillReads) {
    using Bytes = std::vector<std::uint8_t>;
    struct Case {
        const char* sample;
        const char* what;
        std::function<std::size_t(const Bytes&)> byteToFlip;  // inside the stored check value or what it covers
        const char* message;
    };
    // The first case steps over nine-byte records from 0x19, counted at 0x15: six of them put the
    // CRC at 0x4F. The two preview cases flip the same byte, so one damage must bring both
    // warnings.
    const Case cases[] = {
        {"2000/Line.dwg", "file header CRC", [](const Bytes& b) { return 0x19 + Le32At(b, 0x15) * 9; },
         "CRC mismatch in the file header"},
        {"2000/Line.dwg", "header section CRC", [](const Bytes& b) { return SectionSpan(b, &DwgFile::header).second; },
         "CRC mismatch in the header section"},
        {"2000/Line.dwg", "classes section CRC",
         [](const Bytes& b) { return SectionSpan(b, &DwgFile::classes).second; },
         "CRC mismatch in the classes section"},
        {"2000/Line.dwg", "handle map CRC",  // after its first part, whose big-endian size leads it
         [](const Bytes& b) {
             // The size counts its own two bytes, so 02 10 leads 0x210 bytes on, to the CRC behind
             // the part.
             const std::size_t at = SectionSpan(b, &DwgFile::handles).first;
             return at + (std::size_t(b[at]) << 8 | b[at + 1]);
         },
         "CRC mismatch in the handle map"},
        {"2004/Line.dwg", "file header CRC", [](const Bytes&) { return std::size_t(0x80 + 0x68); },
         "CRC mismatch in the file header"},
        {"2004/Line.dwg", "data page checksum", [](const Bytes&) { return std::size_t(0x100 + 28); },
         "checksum mismatch in the"},
        {"2004/Line.dwg", "page map checksum", [](const Bytes& b) { return PageMapAddress(b) + 16; },
         "checksum mismatch in the page map"},
        {"2010/Arc.dwg", "data page checksum", [](const Bytes&) { return std::size_t(0x100 + 24); },
         "checksum mismatch in the"},
        {"2018/Polyline.dwg", "page map checksum", [](const Bytes& b) { return PageMapAddress(b) + 16; },
         "checksum mismatch in the page map"},
        // Byte 16 of the first of the header's three interleaved blocks.
        {"2007/Line.dwg", "file header CRC", [](const Bytes&) { return std::size_t(0x80 + 16 * 3); },
         "CRC mismatch in the file header"},
        {"2007/Line.dwg", "preview page data", [](const Bytes& b) { return std::size_t(Le32At(b, 0x0D)) + 0x400; },
         "checksum mismatch in the Preview section"},
        {"2007/Line.dwg", "preview page data", [](const Bytes& b) { return std::size_t(Le32At(b, 0x0D)) + 0x400; },
         "CRC mismatch in the Preview section"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.sample) + ": " + c.what);
        auto bytes = testing::ReadBytes(velmora::testing::SamplesDir("corpus") / c.sample);
        const DwgReadResult clean = ReadDwgAsDxf(bytes.data(), bytes.size());
        // With no warnings before the damage, one found later must come from the flipped bit.
        EXPECT_EQ(clean.warnings, std::vector<std::string>{});
        // The offset is worked out from the intact bytes, before the one-bit flip.
        bytes[c.byteToFlip(bytes)] ^= 0x10;
        DwgReadResult damaged;
        ASSERT_NO_THROW(damaged = ReadDwgAsDxf(bytes.data(), bytes.size()));
        EXPECT_TRUE(std::any_of(damaged.warnings.begin(), damaged.warnings.end(), [&](const std::string& w) {
            return w.find(c.message) != std::string::npos;
        })) << ::testing::PrintToString(damaged.warnings);
        EXPECT_EQ(damaged.statistics.objects, clean.statistics.objects);
    }
}

}  // namespace
}  // namespace dwgio
