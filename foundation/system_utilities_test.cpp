#include "foundation/system_utilities.h"

#include "foundation/test_tree.h"

#include <gtest/gtest.h>

namespace {

TEST(SystemUtilities, ContainingFolderTable) {
    const std::pair<std::wstring, std::wstring> cases[] = {
        {L"/a/b/c.lnk", L"/a/b"},      {L"/a/b/", L"/a/b"}, {L"/a", L"/"}, {L"/", L"/"}, {L"name", L""}, {L"", L""},
        {L"/桌面/快捷方式", L"/桌面"},
    };
    for (const auto& [path, folder] : cases) EXPECT_EQ(GetContainingFolder(path), folder) << path;
}

TEST(SystemUtilities, FolderTreeIsMadeFromTheLeft) {
    TestTree tree;
    tree.file(L"plain");
    EXPECT_TRUE(CreateFolderTree(tree(L"开始/程序/")));
    EXPECT_TRUE(tree.has(L"开始/程序"));
    EXPECT_TRUE(CreateFolderTree(tree(L"plain")));  // exists, although not as a folder
    EXPECT_FALSE(CreateFolderTree(tree(L"plain/x")));
}

}  // namespace
