#include "foundation/folders.h"

#include "foundation/test_tree.h"

#include <gtest/gtest.h>

namespace {

TEST(Folders, CreateDirectoriesMakesEveryMissingLevel) {
    TestTree tree;
    tree.folder(L"a");
    tree.file(L"plain", "x");
    EXPECT_TRUE(CreateDirectories(tree(L"a/b/c")));
    EXPECT_TRUE(tree.has(L"a/b/c"));
    EXPECT_TRUE(CreateDirectories(tree(L"图纸/二层/")));
    EXPECT_TRUE(tree.has(L"图纸/二层"));
    EXPECT_TRUE(CreateDirectories(tree(L"a")));
    EXPECT_FALSE(CreateDirectories(tree(L"plain/sub")));
    EXPECT_FALSE(CreateDirectories(tree(L"plain")));
    EXPECT_FALSE(CreateDirectories(L""));
}

TEST(Folders, MakeDirectoryTreeCodes) {
    TestTree tree;
    tree.file(L"plain", "x");
    EXPECT_EQ(MakeDirectoryTree(tree(L"a/b/").c_str()), 0);
    EXPECT_TRUE(tree.has(L"a/b"));
    EXPECT_EQ(MakeDirectoryTree(tree(L"a/b").c_str()), 0);
    EXPECT_EQ(MakeDirectoryTree(nullptr), 22);
    EXPECT_EQ(MakeDirectoryTree(tree(L"plain/x").c_str()), -1);
    EXPECT_EQ(MakeDirectoryTree(L""), -1);
    EXPECT_EQ(MakeDirectoryTreeA(NativePath(tree(L"下载/文件")).c_str()), 0);
    EXPECT_TRUE(tree.has(L"下载/文件"));
    EXPECT_EQ(MakeDirectoryTreeA(nullptr), 22);
}

TEST(Folders, CreateFolderAndFolderOfFile) {
    TestTree tree;
    tree.file(L"plain", "x");
    EXPECT_EQ(CreateFolder(tree(L"plain")), 0);  // something exists there already
    EXPECT_EQ(CreateFolder(tree(L"x/y")), 0);
    EXPECT_TRUE(tree.has(L"x/y"));
    EXPECT_EQ(CreateFolder(tree(L"plain/y")), -1);
    EXPECT_EQ(CreateFolderOfFile(tree(L"out/二/图.pdf").c_str()), 0);
    EXPECT_TRUE(tree.has(L"out/二"));
    EXPECT_FALSE(tree.has(L"out/二/图.pdf"));
    EXPECT_EQ(CreateFolderOfFile(tree(L"plain").c_str()), 0);
    EXPECT_EQ(CreateFolderOfFile(tree(L"plain/z/f.txt").c_str()), -1);
    EXPECT_EQ(CreateFolderOfFile(nullptr), -1);
}

TEST(Folders, FolderWritableProbeLeavesNothingBehind) {
    TestTree tree;
    tree.folder(L"可写");
    tree.file(L"plain");
    EXPECT_TRUE(IsFolderWritable(tree(L"可写")));
    EXPECT_TRUE(std::filesystem::is_empty(tree.native(L"可写")));
    EXPECT_FALSE(IsFolderWritable(tree(L"plain")));
    EXPECT_FALSE(IsFolderWritable(tree(L"missing")));
    EXPECT_FALSE(IsFolderWritable(L""));
}

// t/ holds files, folders, a link to a folder outside t and a link back to t itself.
class DeleteTree : public ::testing::Test {
protected:
    void SetUp() override {
        tree.file(L"t/a.tmp");
        tree.file(L"t/b.txt");
        tree.file(L"t/sub/c.tmp");
        tree.file(L"t/sub/deeper/d.txt");
        tree.file(L"t/old.tmp/e.txt");
        tree.file(L"outside/keep.txt");
        tree.link(L"t/out-link", tree.native(L"outside"));
        tree.link(L"t/sub/loop", tree.native(L"t"));
    }
    TestTree tree;
};

TEST_F(DeleteTree, KeepingSubfoldersDeletesOnlyFiles) {
    EXPECT_EQ(DeleteFolderContents(tree(L"t"), false), 1);
    for (const wchar_t* gone : {L"t/a.tmp", L"t/b.txt", L"t/sub/c.tmp", L"t/sub/deeper/d.txt", L"t/old.tmp/e.txt",
                                L"t/out-link", L"t/sub/loop"}) {
        EXPECT_FALSE(tree.has(gone)) << gone;
    }
    for (const wchar_t* kept : {L"t/sub/deeper", L"t/old.tmp", L"outside/keep.txt"}) {
        EXPECT_TRUE(tree.has(kept)) << kept;
    }
}

TEST_F(DeleteTree, RemovingSubfoldersLeavesOnlyTheFolder) {
    EXPECT_EQ(DeleteFolderContents(tree(L"t/"), true), 1);
    EXPECT_TRUE(tree.has(L"t"));
    EXPECT_TRUE(std::filesystem::is_empty(tree.native(L"t")));
    EXPECT_TRUE(tree.has(L"outside/keep.txt"));
}

TEST_F(DeleteTree, PatternDeletesMatchingEntriesDirectlyInTheFolder) {
    EXPECT_EQ(DeleteFolderContents(tree(L"t/*.tmp"), true), 1);
    EXPECT_FALSE(tree.has(L"t/a.tmp"));
    EXPECT_FALSE(tree.has(L"t/old.tmp"));
    for (const wchar_t* kept : {L"t/b.txt", L"t/sub/c.tmp", L"t/sub/deeper/d.txt", L"t/out-link"}) {
        EXPECT_TRUE(tree.has(kept)) << kept;
    }
}

TEST_F(DeleteTree, DeleteFolderRemovesTheFolderOnlyWhenItEmptied) {
    EXPECT_FALSE(DeleteFolder(tree(L"t"), false));
    EXPECT_TRUE(tree.has(L"t/sub/deeper"));
    EXPECT_TRUE(DeleteFolder(tree(L"t"), true));
    EXPECT_FALSE(tree.has(L"t"));
    EXPECT_TRUE(tree.has(L"outside/keep.txt"));
    EXPECT_FALSE(DeleteFolder(tree(L"missing"), true));
    EXPECT_EQ(DeleteFolderContents(L"", true), 1);
}

}  // namespace
