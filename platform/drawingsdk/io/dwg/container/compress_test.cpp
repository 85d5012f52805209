// The compressors against our decompressors, and the Reed-Solomon parity against real files.
#include "platform/drawingsdk/io/dwg/container/compress.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

#include "platform/drawingsdk/io/dwg/container/decompress.h"
#include "platform/drawingsdk/io/dwg/dwg_test_support.h"
#include "platform/drawingsdk/io/dwg/container/reed_solomon.h"
#include "testing/samples.h"

namespace dwgio {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Inputs that reach every instruction form: short and long literal runs, near and far matches,
// long runs of one byte, and data with nothing to match.
std::vector<std::pair<std::string, Bytes>> Inputs() {
    std::vector<std::pair<std::string, Bytes>> out;
    auto text = [](const std::string& s) { return Bytes(s.begin(), s.end()); };
    out.push_back({"four bytes", text("abcd")});
    out.push_back({"seven bytes", text("abcdefg")});
    out.push_back({"short repeat", text("abcdabcdabcdXYabcdQ")});
    out.push_back({"zero page", Bytes(0x7400, 0)});
    std::mt19937 random(7);
    Bytes noise(70000);
    for (auto& b : noise) b = static_cast<std::uint8_t>(random());
    out.push_back({"noise", noise});
    // Blocks repeated far apart (beyond each format's short distances), with odd gaps of literals.
    Bytes far;
    Bytes block(300);
    for (auto& b : block) b = static_cast<std::uint8_t>(random());
    for (int i = 0; i < 40; ++i) {
        far.insert(far.end(), block.begin(), block.begin() + 3 + i * 7);
        for (int k = 0; k < i % 9 + 1; ++k) far.push_back(static_cast<std::uint8_t>(random()));
        if (i % 5 == 0) far.insert(far.end(), noise.begin(), noise.begin() + 0x2100 * (i % 3));
    }
    out.push_back({"far repeats", far});
    return out;
}

TEST(Compress, RoundTripsThroughTheDecompressors) {
    for (const auto& [what, input] : Inputs()) {
        SCOPED_TRACE(what);
        Bytes out2004(input.size());
        const Bytes packed2004 = Compress2004(input.data(), input.size());
        Decompress2004(packed2004.data(), packed2004.size(), out2004);
        EXPECT_EQ(out2004, input);
        Bytes out2007(input.size());
        const Bytes packed2007 = Compress2007(input.data(), input.size());
        Decompress2007(packed2007.data(), packed2007.size(), out2007);
        EXPECT_EQ(out2007, input);
        if (what == "zero page") {
            EXPECT_LT(packed2004.size(), 400u);
            EXPECT_LT(packed2007.size(), 400u);
        }
    }
}

TEST(ReedSolomon, ParityMatchesAFileHeaderOfTheCadProgram) {
    for (const char* name : {"2007/Arc.dwg", "example_2007.dwg"}) {
        SCOPED_TRACE(name);
        const Bytes file = testing::ReadBytes(velmora::testing::SamplesDir("corpus") / name);
        ASSERT_GT(file.size(), 0x480u);
        // Three interleaved code words of 239 data bytes from 0x80 on.
        Bytes data(3 * 239);
        for (std::size_t i = 0; i < 3; ++i) {
            for (std::size_t j = 0; j < 239; ++j) data[i * 239 + j] = file[0x80 + j * 3 + i];
        }
        const Bytes encoded = EncodeInterleaved(data.data(), data.size(), 239);
        ASSERT_EQ(encoded.size(), 3u * 255);
        EXPECT_TRUE(std::equal(encoded.begin(), encoded.end(), file.begin() + 0x80));
    }
}

}  // namespace
}  // namespace dwgio
