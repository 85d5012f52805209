#include "platform/drawingsdk/rx/code_page.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

namespace {

TEST(CodePages, OneTableForNumbersNamesAndCharsets) {
    struct Case {
        std::uint16_t number;
        const char* name;
        const char* charset;
    } cases[] = {
        {30, "ansi_1252", "CP1252"}, {39, "ANSI_936", "GBK"}, {3, "ISO8859-2", "ISO-8859-2"}, {25, "KSC5601", "CP949"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const OdCodePage* byName = odCodePageOfName(c.name);
        ASSERT_NE(byName, nullptr);
        EXPECT_EQ(byName, odCodePageOfNumber(c.number));
        EXPECT_STREQ(byName->charset, c.charset);
        EXPECT_EQ(odCharsetOfCodePageName(c.name), c.charset);
    }
    EXPECT_EQ(odCodePageOfNumber(43), nullptr);
    EXPECT_EQ(odCodePageOfName("ANSI_9999"), nullptr);
    EXPECT_EQ(odCharsetOfCodePageName("DOS720"), "CP720");
    EXPECT_EQ(odCharsetOfCodePageName("utf8"), "UTF-8");
    EXPECT_EQ(odCharsetOfCodePageName("ANSI_9999"), "");
    EXPECT_STREQ(odDoubleByteCharset(5), "GBK");
    EXPECT_EQ(odDoubleByteCharset(6), nullptr);
}

TEST(CodePages, ConversionIsAllOrNothingUnlessBytesAreReplaced) {
    OdCharsetConverter gbk("GBK", "UTF-8");
    ASSERT_TRUE(gbk);
    std::string out = "kept ";
    EXPECT_TRUE(gbk.convert("\xD6\xD0", out));
    EXPECT_EQ(out, "kept 中");
    EXPECT_FALSE(gbk.convert("a\xFF", out));
    EXPECT_EQ(out, "kept 中");
    gbk.convertReplacing("a\xFF\xD6\xD0", "?", out);
    EXPECT_EQ(out, "kept 中a?中");
    EXPECT_FALSE(OdCharsetConverter("NO-SUCH-CHARSET", "UTF-8"));
}

TEST(CodePages, ThreadsShareTheCacheWithoutSharingAConverter) {
    // Checked for races by the thread-sanitizer build; here it shows every thread gets whole
    // conversions.
    std::vector<std::thread> threads;
    std::vector<int> wrong(8, 0);
    for (int t = 0; t < 8; ++t) {
        threads.emplace_back([t, &wrong] {
            for (int round = 0; round < 500; ++round) {
                OdCharsetConverter converter("CP932", "UTF-8");
                std::string out;
                converter.convertReplacing("\x82\xA0\x8B\x43", "?", out);  // あ気
                if (out != "\xE3\x81\x82\xE6\xB0\x97") ++wrong[std::size_t(t)];
            }
        });
    }
    for (auto& thread : threads) thread.join();
    EXPECT_EQ(wrong, std::vector<int>(8, 0));
}

}  // namespace
