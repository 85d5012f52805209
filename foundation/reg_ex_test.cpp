/*
 * Checks the sub-match layout, the end of the search loop, the results for missing input or
 * matches, and the error text for a pattern that does not compile.
 */
#include "foundation/reg_ex.h"

#include <gtest/gtest.h>

namespace {

TEST(RegEx, FetchAllAndFetch) {
    CRegEx<std::wstring> wide;
    std::vector<std::vector<std::wstring>> all;
    ASSERT_TRUE(wide.fetchAll(all, L"(\\w)=(\\d)?", L"a=1 b= c=3"));
    ASSERT_EQ(all.size(), 3u);
    EXPECT_EQ(all[0], (std::vector<std::wstring>{L"a=1", L"a", L"1"}));
    // The optional digit is absent after "b=", yet its group keeps its place as an empty text.
    EXPECT_EQ(all[1], (std::vector<std::wstring>{L"b=", L"b", L""}));
    EXPECT_FALSE(wide.fetchAll(all, L"x", L""));
    EXPECT_FALSE(wide.fetchAll(all, L"", L"x"));
    EXPECT_FALSE(wide.fetchAll(all, L"z", L"abc"));
    // Empty input and a search without a match are ordinary results, not errors.
    EXPECT_STREQ(wide.GetErr(), L"");
    // A pattern that matches the empty text still ends.
    ASSERT_TRUE(wide.fetchAll(all, L"a*", L"baa"));
    // The matches are the empty text before "b", then "aa", then the empty text at the end.
    EXPECT_EQ(all.size(), 3u);

    CRegEx<std::string> narrow;
    std::vector<std::string> parts;
    ASSERT_TRUE(narrow.fetch(parts, "filename=\"(.+)\"", "attachment; filename=\"a.dwg\""));
    EXPECT_EQ(parts[1], "a.dwg");
    EXPECT_EQ(narrow.MatchString("(\\d+)-(\\d+)", "x 10-20 y", -1, "|"), "10-20|10|20");
    EXPECT_EQ(narrow.MatchString("(\\d+)-(\\d+)", "x 10-20 y", 2, "|"), "20");
    EXPECT_EQ(narrow.MatchString("(\\d+)-(\\d+)", "x 10-20 y", 3, "|"), "");
    EXPECT_EQ(narrow.MatchString("(\\d+)-(\\d+)", "none", -1, "|"), "");
}

TEST(RegEx, InvalidPatternIsReported) {
    CRegEx<std::string> narrow;
    std::vector<std::string> parts;
    EXPECT_FALSE(narrow.fetch(parts, "(unclosed", "text"));
    // Only the prefix is compared, because the rest is the library's own wording.
    EXPECT_EQ(std::wstring(narrow.GetErr()).rfind(L"fetch boost::bad_expression ", 0), 0u) << narrow.GetErr();
}

}  // namespace
