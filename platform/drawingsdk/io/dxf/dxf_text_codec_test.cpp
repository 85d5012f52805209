/*
 * Checks that DxfTextDecoder turns raw bytes of several code pages, and both valid and broken
 * UTF-8, into the expected UTF-8.
 */
#include "platform/drawingsdk/io/dxf/dxf_text_codec.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(DxfTextDecoder, DecodesEachCodePageOfTheTable) {
    struct Case {
        const char* codePage;
        std::string raw;
        std::string utf8;
    } cases[] = {
        {"ANSI_1252", "caf\xE9", "café"}, {"DOS437", "caf\x82", "café"},
        {"ISO8859-2", "\xB1", "ą"},       {"ANSI_936", "\xD6\xD0", "中"},
        {"KSC5601", "\xB0\xA1", "가"},    {"NO_SUCH_PAGE", "caf\xE9", "café"},  // read as ANSI_1252
        {"ANSI_1252", "\\M+18740", "①"},  // double-byte escapes name their own code page
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.codePage);
        // A new decoder for each row keeps one code page from affecting the next.
        DxfTextDecoder decoder;
        decoder.setCodePage(c.codePage);
        std::string out;
        EXPECT_EQ(decoder.decode(c.raw, out), c.utf8);
    }
}

TEST(DxfTextDecoder, MalformedUtf8IsMarkedNotPassedOn) {
    DxfTextDecoder decoder;
    decoder.setUtf8();
    std::string out;
    // One replacement character stands for each bad byte: two for an overlong form, three for an
    // encoded surrogate. Each view is compared before the next call reuses out.
    EXPECT_EQ(decoder.decode("a\xC0\xAF", out), "a\xEF\xBF\xBD\xEF\xBF\xBD");
    EXPECT_EQ(decoder.decode("\xED\xA0\x80", out), "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD");
    EXPECT_EQ(decoder.decode("\xE4\xB8\xAD", out), "中");
}

}  // namespace
