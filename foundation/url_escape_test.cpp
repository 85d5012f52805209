/*
 * Checks percent escaping in both directions, the UTF-8 test, address normalisation and query
 * building. Non-ASCII samples are spelled as byte escapes, so the expected results do not depend
 * on the encoding of the source.
 */
#include "foundation/url_escape.h"

#include <gtest/gtest.h>

namespace {

struct Case {
    std::string in;
    std::string out;
};

TEST(UrlEscape, PercentEncode) {
    EXPECT_EQ(PercentEncode("a b+c/d", false), "a%20b%2Bc%2Fd");
    EXPECT_EQ(PercentEncode("a b+c/d", true), "a%20b%2Bc/d");
    // "%41" is a valid escape and is kept; "%zz" has no hex digits, so its percent sign becomes
    // "%25".
    EXPECT_EQ(PercentEncode("%41%zz", true), "%41%25zz");
    EXPECT_EQ(PercentEncode("%41", false), "%2541");
    EXPECT_EQ(PercentEncode("x%4", true), "x%254");  // escape cut by the end of the text
    EXPECT_EQ(PercentEncode("\xE4\xB8\xAD._-*~", false), "%E4%B8%AD._-*%7E");
    // The explicit length keeps the null byte, at which a plain literal would end.
    EXPECT_EQ(PercentEncode(std::string("a\0b", 3), false), "a%00b");
}

TEST(UrlEscape, PercentDecode) {
    // Escaped letters and slashes stay escaped, other bytes are decoded, and incomplete or non-hex
    // escapes pass unchanged.
    const Case cases[] = {
        {"%41%2F", "%41%2F"}, {"%2B+", "  "}, {"%25", "%"},   {"%E4%B8%AD", "\xE4\xB8\xAD"},
        {"%4", "%4"},         {"%", "%"},     {"%zz", "%zz"}, {"%0a", "\n"},
    };
    for (const auto& c : cases) EXPECT_EQ(PercentDecode(c.in), c.out) << c.in;
}

TEST(UrlEscape, IsUtf8Text) {
    EXPECT_TRUE(IsUtf8Text("\xE4\xB8\xAD"));
    // The lead byte announces two more bytes and only one follows.
    EXPECT_FALSE(IsUtf8Text("\xE4\xB8"));
    EXPECT_FALSE(IsUtf8Text("abc"));
    EXPECT_FALSE(IsUtf8Text(""));
    // A continuation byte without a lead byte.
    EXPECT_FALSE(IsUtf8Text("\x80"));
    EXPECT_FALSE(IsUtf8Text("\xD6\xD0\xCE\xC4"));  // GBK bytes
}

TEST(UrlEscape, EscapeUrlNormalisesOnce) {
    // Lower-case "%e4" comes out as "%E4" because it is decoded and written anew, while "%2bg"
    // keeps its case because that escape is never decoded. "100%2541" must not shrink to "100%41",
    // which would read as a different value.
    const Case cases[] = {
        {"https://h/p?a=1&b=%E4%B8%AD", "https://h/p?a=1&b=%E4%B8%AD"},
        {"https://h/p?b=%e4%b8%ad", "https://h/p?b=%E4%B8%AD"},
        {"https://h/a b/c", "https://h/a%20b/c"},
        {"https://h/\xD6\xD0\xCE\xC4.dwg", "https://h/%E4%B8%AD%E6%96%87.dwg"},  // GBK path
        {"https://h/\xE4\xB8\xAD", "https://h/%E4%B8%AD"},
        // Kept intact, so signatures over the query still match.
        {"https://h/?sig=ab+cd%2Bef%2bg", "https://h/?sig=ab+cd%2Bef%2bg"},
        {"https://h/?p=100%2541", "https://h/?p=100%2541"},
        {"https://h/?p=%25", "https://h/?p=%25"},
    };
    for (const auto& c : cases) EXPECT_EQ(EscapeUrl(c.in, true), c.out) << c.in;
}

TEST(UrlEscape, UnescapeUrlGivesUtf8) {
    EXPECT_EQ(UnescapeUrl("a%20b+c"), "a b c");
    // D6 D0 fails the UTF-8 test and is converted; E4 B8 AD below passes it and is returned as it
    // is.
    EXPECT_EQ(UnescapeUrl("%D6%D0"), "\xE4\xB8\xAD");
    EXPECT_EQ(UnescapeUrl("%E4%B8%AD"), "\xE4\xB8\xAD");
}

TEST(UrlEscape, QueryStrings) {
    // Given out of order to show that the output is sorted by name.
    const std::map<std::string, std::string> map{{"b", "2"}, {"a", "x y"}};
    EXPECT_EQ(BuildQueryString(map, true), "a=x%20y&b=2");
    EXPECT_EQ(BuildQueryString(map, false), "a=x y&b=2");
    EXPECT_EQ(BuildQueryString({}, true), "");
    EXPECT_EQ(BuildQueryUrl("http://h/p", {{"k", "a/b"}}, true), "http://h/p?k=a%2Fb");
}

}  // namespace
