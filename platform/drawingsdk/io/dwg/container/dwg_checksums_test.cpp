// AC1021's checksum and CRCs reproduce the values real files carry: small pages known by heart,
// the file header's CRC of every AC1021 drawing of the corpus, and all other values of those
// drawings through the layout reader, which reports each mismatch.
#include <gtest/gtest.h>

#include <cstring>

#include "platform/drawingsdk/io/dwg/container/dwg_checksums.h"
#include "platform/drawingsdk/io/dwg/container/dwg_file.h"
#include "platform/drawingsdk/io/dwg/dwg_test_support.h"
#include "testing/samples.h"

namespace dwgio {
namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

std::uint64_t Le64At(const Bytes& b, std::size_t at) {
    std::uint64_t v = 0;
    for (int i = 7; i >= 0; --i) v = v << 8 | b[at + i];
    return v;
}

TEST(DwgChecksums2007, SmallPagesOfARealFile) {
    // From 2007/Line.dwg: the template page, stored as it is, and the revision history page,
    // whose checksum covers its 16 bytes of data and whose CRC its 10 compressed bytes.
    const Bytes templateData = {0x01, 0, 0, 0, 0, 0};
    EXPECT_EQ(PageChecksum2007(templateData.data(), templateData.size()), 0x487336B2u);
    EXPECT_EQ(PageCrc64(templateData.data(), templateData.size()), 0xEEAB8DECFB074960ull);
    Bytes history(16, 0);
    history[8] = 1;
    EXPECT_EQ(PageChecksum2007(history.data(), history.size()), 0xEA4FDE94u);
    const Bytes historyStored = {0x20, 0x00, 0x00, 0x01, 0x00, 0x70, 0x01, 0x01, 0x77, 0x00};
    EXPECT_EQ(PageCrc64(historyStored.data(), historyStored.size()), 0x22503377BF3DED13ull);
}

TEST(DwgChecksums2007, EveryRealFileChecksClean) {
    std::vector<fs::path> drawings = {velmora::testing::SamplesDir("corpus") / "example_2007.dwg"};
    for (const auto& e : fs::directory_iterator(velmora::testing::SamplesDir("corpus/2007")))
        drawings.push_back(e.path());
    int checked = 0;
    for (const fs::path& path : drawings) {
        const Bytes bytes = testing::ReadBytes(path);
        if (bytes.size() < 0x480 || std::memcmp(bytes.data(), "AC1021", 6) != 0) continue;
        SCOPED_TRACE(path.string());
        // The header block: three interleaved code words of 239 data bytes each.
        Bytes block(3 * 239);
        for (std::size_t i = 0; i < block.size(); ++i) block[i] = bytes[0x80 + (i % 239) * 3 + i / 239];
        const std::size_t stored = block[24] | block[25] << 8;
        ASSERT_LE(32 + stored, block.size());
        EXPECT_EQ(HeaderCrc64(block.data() + 32, stored), Le64At(block, 16));

        DwgFile file;
        file.bytes = {bytes.data(), bytes.size()};
        ReadDwgLayout(file);
        EXPECT_EQ(file.warnings, std::vector<std::string>{});
        ++checked;
    }
    EXPECT_GE(checked, 19);
}

}  // namespace
}  // namespace dwgio
