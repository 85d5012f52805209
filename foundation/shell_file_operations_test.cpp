/*
 * Runs the copy, move and delete functions on real files in a TestTree and checks the outcome by
 * reading the tree back. The steps within a test build on each other: later expectations depend on
 * what earlier calls created, replaced or removed, so their order matters.
 */
#include "foundation/shell_file_operations.h"

#include "foundation/test_tree.h"

#include <gtest/gtest.h>

namespace {

TEST(ShellFileOperations, CopyIntoFoldersToNewNamesAndOnCollision) {
    TestTree tree;
    tree.file(L"src/图.dwg", "new");
    tree.file(L"dst/图.dwg", "old");
    tree.folder(L"dst");

    EXPECT_TRUE(CopyFiles(tree(L"src/图.dwg"), tree(L"dst"), true));
    EXPECT_EQ(tree.read(L"dst/图.dwg"), "old");
    EXPECT_EQ(tree.read(L"dst/图 (2).dwg"), "new");

    EXPECT_TRUE(CopyFiles(tree(L"src/图.dwg"), tree(L"dst/"), false));
    EXPECT_EQ(tree.read(L"dst/图.dwg"), "new");

    // The folder "renamed" does not exist yet and is made on the way, while the last component
    // becomes the file's new name.
    EXPECT_TRUE(CopyFiles(tree(L"src/图.dwg"), tree(L"renamed/copy.dwg"), false));
    EXPECT_EQ(tree.read(L"renamed/copy.dwg"), "new");
    EXPECT_TRUE(tree.has(L"src/图.dwg"));

    EXPECT_FALSE(CopyFiles(tree(L"src/missing.dwg"), tree(L"dst"), false));
    // Copying a file onto itself is reported as an error by copy_file.
    EXPECT_FALSE(CopyFiles(tree(L"src/图.dwg"), tree(L"src/图.dwg"), false));
}

TEST(ShellFileOperations, WildcardsFoldersAndLinks) {
    TestTree tree;
    tree.file(L"src/a.tmp", "a");
    tree.file(L"src/b.tmp", "b");
    tree.file(L"src/c.txt", "c");
    tree.file(L"src/sub/d.txt", "d");
    // The link points back to its own ancestor, so a copy that followed it would not end.
    tree.link(L"src/sub/up", tree.native(L"src"));

    EXPECT_TRUE(CopyFiles(tree(L"src/*.tmp"), tree(L"tmp-only"), false));
    EXPECT_TRUE(tree.has(L"tmp-only/a.tmp"));
    EXPECT_TRUE(tree.has(L"tmp-only/b.tmp"));
    EXPECT_FALSE(tree.has(L"tmp-only/c.txt"));

    // "whole" does not exist, so src takes that name and its contents land directly below, not in
    // whole/src.
    EXPECT_TRUE(CopyFiles(tree(L"src"), tree(L"whole"), false));
    EXPECT_EQ(tree.read(L"whole/sub/d.txt"), "d");
    EXPECT_TRUE(std::filesystem::is_symlink(tree.native(L"whole/sub/up")));

    EXPECT_FALSE(CopyFiles(tree(L"src"), tree(L"src/sub"), false));  // into itself

    EXPECT_TRUE(MoveFiles(tree(L"src/*.tmp"), tree(L"moved"), false));
    EXPECT_FALSE(tree.has(L"src/a.tmp"));
    EXPECT_EQ(tree.read(L"moved/b.tmp"), "b");

    tree.file(L"merge/sub/e.txt", "e");
    EXPECT_TRUE(MoveFiles(tree(L"src/sub/"), tree(L"merge"), false));
    EXPECT_EQ(tree.read(L"merge/sub/d.txt"), "d");
    EXPECT_EQ(tree.read(L"merge/sub/e.txt"), "e");
    EXPECT_FALSE(tree.has(L"src/sub"));
}

TEST(ShellFileOperations, DeleteFilesFoldersPatternsAndLinks) {
    TestTree tree;
    tree.file(L"d/a.tmp");
    tree.file(L"d/b.txt");
    tree.file(L"d/f/x.txt");
    tree.file(L"keep/k.txt");
    tree.link(L"d/link", tree.native(L"keep"));

    EXPECT_TRUE(DeleteFiles(tree(L"d/*.tmp")));
    EXPECT_FALSE(tree.has(L"d/a.tmp"));
    EXPECT_TRUE(tree.has(L"d/b.txt"));
    // Only the link goes; the folder it points to keeps its file.
    EXPECT_TRUE(DeleteFiles(tree(L"d/link")));
    EXPECT_TRUE(tree.has(L"keep/k.txt"));
    EXPECT_TRUE(DeleteFiles(tree(L"d")));
    EXPECT_FALSE(tree.has(L"d"));
    EXPECT_FALSE(DeleteFiles(tree(L"d")));
    EXPECT_FALSE(DeleteFiles(tree(L"keep/*.none")));
}

}  // namespace
