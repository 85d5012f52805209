// The independent DWG reader that the writers' tests compare with answers per file, in order,
// and tells a damaged file from a good one.
#include "platform/drawingsdk/io/dwg/independent_dwg_reader.h"

#include <gtest/gtest.h>

#include <fstream>

#include "testing/samples.h"
#include "testing/temp_environment.h"

namespace dwgio::testing {
namespace {

TEST(IndependentDwgReader, CountsEntitiesAndFlagsDamagedFiles) {
    if (auto why = IndependentDwgReaderMissing(); !why.empty()) GTEST_SKIP() << why;
    velmora::testing::TempEnvironment env;
    const auto arc = velmora::testing::SamplesDir("corpus/2018") / "Arc.dwg";
    const auto truncated = env.root() / "truncated.dwg";
    {
        std::ifstream in(arc, std::ios::binary);
        std::string head(3000, '\0');
        in.read(head.data(), static_cast<std::streamsize>(head.size()));
        std::ofstream(truncated, std::ios::binary) << head;
    }
    const auto views = ReadWithIndependentDwgReader({arc, truncated});
    ASSERT_EQ(views.size(), 2u);
    EXPECT_EQ(views[0].failure, "");
    EXPECT_EQ(views[0].error, 0u);
    EXPECT_EQ(views[0].entities, (std::map<std::string, int>{{"ARC", 1}, {"BLOCK", 3}, {"ENDBLK", 3}}));
    EXPECT_TRUE(!views[1].failure.empty() || views[1].error >= kIndependentCritical);
    EXPECT_TRUE(views[1].entities.empty());
}

}  // namespace
}  // namespace dwgio::testing
