/*
 * Checks FormatFileSize against a table of sizes around the unit changes and past the last unit.
 */
#include "convert/file_size_text.h"

#include <gtest/gtest.h>

namespace {

TEST(FormatFileSize, ShowsTheLargestUnitWithTwoTruncatedDecimals) {
    const struct {
        std::uint64_t size;
        const wchar_t* text;
    } cases[] = {
        {0, L"0.00B"},
        {500, L"500.00B"},
        {1023, L"1023.00B"},
        {1024, L"1.00KB"},
        {1536, L"1.50KB"},
        {1048575, L"1023.99KB"},
        {1048576, L"1.00MB"},
        {1572864, L"1.50MB"},
        {1073741824, L"1.00GB"},
        // Beyond the last unit the count stays in GB.
        {1099511627776ull, L"1024.00GB"},
    };
    // The size is streamed so that a failure names its row, as all rows share one check.
    for (const auto& c : cases) EXPECT_EQ(FormatFileSize(c.size), c.text) << c.size;
}

}  // namespace
