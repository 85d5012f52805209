#include "foundation/file_read_write_bytes.h"

#include "foundation/folder_entries.h"
#include "foundation/test_tree.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

TEST(FileReadWriteBytes, ReadsOneFileWholeForItsLife) {
    TestTree tree;
    tree.file(L"一.bin", std::string("a\0b\xff", 4));
    tree.file(L"two.bin", "other");
    tree.file(L"empty.bin", "");

    CFileReadWriteBytes reader;
    const char* first = reader.ReadAll(tree(L"一.bin"));
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(reader.GetSize(), 4);
    EXPECT_EQ(std::memcmp(first, "a\0b\xff\0", 5), 0);
    EXPECT_EQ(reader.ReadAll(tree(L"two.bin")), first);

    CFileReadWriteBytes empty;
    const char* none = empty.ReadAll(tree(L"empty.bin"));
    ASSERT_NE(none, nullptr);
    EXPECT_EQ(*none, '\0');
    EXPECT_EQ(empty.GetSize(), 0);

    CFileReadWriteBytes failing;
    EXPECT_EQ(failing.ReadAll(tree(L"missing.bin")), nullptr);
    EXPECT_EQ(failing.ReadAll(tree(L"")), nullptr);  // a folder
    EXPECT_NE(failing.ReadAll(tree(L"two.bin")), nullptr);
}

TEST(FileReadWriteBytes, WriteModesTable) {
    struct Case {
        const char* before;  // nullptr: no file
        const char* data;    // nullptr: no data
        bool append;
        const char* after;
    };
    const Case cases[] = {
        {"old", "new", false, "new"}, {"old", "+", true, "old+"},    {"old", nullptr, true, "old"},
        {"old", nullptr, false, ""},  {nullptr, "new", true, "new"}, {nullptr, nullptr, false, ""},
    };
    for (const auto& c : cases) {
        TestTree tree;
        if (c.before) tree.file(L"文件.txt", c.before);
        CFileReadWriteBytes writer;
        EXPECT_TRUE(writer.WriteBytes(tree(L"文件.txt"), c.data, c.data ? std::strlen(c.data) : 0, c.append));
        EXPECT_EQ(tree.read(L"文件.txt"), c.after);
        EXPECT_EQ(writer.GetWritten(), c.data ? static_cast<long long>(std::strlen(c.data)) : 0);
        EXPECT_EQ(ListFolder(tree.root()).size(), 1u) << "a temporary file was left behind";
    }
}

TEST(FileReadWriteBytes, ReplacingKeepsLinksAndModesAndFailsCleanly) {
    TestTree tree;
    tree.file(L"real.txt", "old");
    std::filesystem::permissions(tree.native(L"real.txt"), std::filesystem::perms(0640));
    tree.link(L"link.txt", tree.native(L"real.txt"));
    tree.folder(L"folder");

    EXPECT_TRUE(WriteBytesToFile(tree(L"link.txt"), "new", 3));
    EXPECT_TRUE(std::filesystem::is_symlink(tree.native(L"link.txt")));
    EXPECT_EQ(tree.read(L"real.txt"), "new");
    EXPECT_EQ(std::filesystem::status(tree.native(L"real.txt")).permissions(), std::filesystem::perms(0640));

    const std::wstring longName = std::wstring(80, L'长') + L".dwg";  // 244 bytes on disk
    EXPECT_TRUE(WriteBytesToFile(tree(longName), "long", 4));
    EXPECT_EQ(tree.read(longName), "long");

    tree.file(L"locked.txt", "keep");
    std::filesystem::permissions(tree.native(L"locked.txt"), std::filesystem::perms(0444));
    EXPECT_FALSE(WriteBytesToFile(tree(L"locked.txt"), "new", 3));
    EXPECT_EQ(tree.read(L"locked.txt"), "keep");

    EXPECT_FALSE(WriteBytesToFile(tree(L"folder"), "x", 1));
    EXPECT_FALSE(WriteBytesToFile(tree(L"no-folder/x.txt"), "x", 1));
    EXPECT_FALSE(WriteBytesToFile(tree(L"zero.txt"), "x", 0));
    EXPECT_FALSE(WriteBytesToFile(tree(L"null.txt"), nullptr, 1));
    EXPECT_FALSE(WriteBytesToFile(L"", "x", 1));
    EXPECT_FALSE(tree.has(L"zero.txt"));
    EXPECT_EQ(ListFolder(tree.root()).size(), 5u);
}

}  // namespace
