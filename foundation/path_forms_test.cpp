#include "foundation/path_forms.h"

#include <gtest/gtest.h>

namespace {

struct FormCase {
    std::wstring input;
    std::wstring dirForm;
    std::wstring key;
};

TEST(PathForms, FolderFormAndComparisonKeyTable) {
    const FormCase cases[] = {
        {L"/a/b", L"/a/b/", L"/a/b"},
        {L"/a/", L"/a/", L"/a"},
        {L"", L"", L""},
        {L"/", L"/", L"/"},
        {L"//srv//share", L"/srv/share/", L"/srv/share"},
        {L"rel/x//", L"rel/x/", L"rel/x"},
        {L"C:\\a\\b", L"C:\\a\\b/", L"C:\\a\\b"},  // a backslash is part of a name here
        {L"/图纸/平面图", L"/图纸/平面图/", L"/图纸/平面图"},
    };
    for (const auto& c : cases) {
        std::wstring dir = c.input;
        NormalizeDirPath(dir);
        EXPECT_EQ(dir, c.dirForm) << c.input;
        EXPECT_EQ(GetNormalizedPathKey(c.input), c.key) << c.input;
    }
}

TEST(PathForms, RemoveTrailingSeparatorTakesOneAndKeepsTheRoot) {
    std::wstring path = L"/a/b//";
    EXPECT_EQ(RemoveTrailingSeparator(path), L"/a/b/");
    EXPECT_EQ(path, L"/a/b/");
    std::wstring root = L"/";
    EXPECT_EQ(RemoveTrailingSeparator(root), L"/");
    std::wstring empty;
    EXPECT_EQ(RemoveTrailingSeparator(empty), L"");
}

TEST(PathForms, SamePathIsExactApartFromSeparators) {
    EXPECT_TRUE(IsSamePath(L"/data/", L"/data"));
    EXPECT_TRUE(IsSamePath(L"/data//x", L"/data/x/"));
    EXPECT_TRUE(IsSamePath(L"/", L"/"));
    EXPECT_FALSE(IsSamePath(L"/Data/", L"/data"));
    EXPECT_FALSE(IsSamePath(L"", L""));
    EXPECT_FALSE(IsSamePath(L"", L"/data"));
    EXPECT_FALSE(IsSamePath(L"/data/a", L"/data/b"));
}

}  // namespace
