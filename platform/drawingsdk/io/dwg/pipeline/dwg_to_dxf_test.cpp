// The group stream of a DWG file does not depend on how many threads decode its objects.
#include "platform/drawingsdk/io/dwg/pipeline/dwg_to_dxf.h"

#include <gtest/gtest.h>

#include "platform/drawingsdk/io/dwg/dwg_test_support.h"
#include "testing/samples.h"

namespace dwgio {
namespace {

// A drawing of tens of thousands of objects, read on more threads than a machine has
// processors too.
TEST(DwgToDxf, AnyNumberOfThreadsGivesTheStreamOfOne) {
    const std::vector<std::uint8_t> bytes =
        testing::ReadBytes(velmora::testing::SamplesDir("corpus") / "2018/Dynblocks.dwg");
    DwgReadOptions options;
    options.threads = 1;
    const DwgReadResult one = ReadDwgAsDxf(bytes.data(), bytes.size(), options);
    ASSERT_GT(one.statistics.objects, 16u * 512);
    for (unsigned threads : {2u, 5u, 16u}) {
        SCOPED_TRACE(threads);
        options.threads = threads;
        const DwgReadResult many = ReadDwgAsDxf(bytes.data(), bytes.size(), options);
        EXPECT_EQ(many.statistics.decoded, one.statistics.decoded);
        EXPECT_EQ(many.warnings, one.warnings);
        EXPECT_TRUE(many.dxf == one.dxf);
    }
}

}  // namespace
}  // namespace dwgio
