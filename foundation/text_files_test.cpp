/*
 * Writes small files into a temporary-looking tree and checks what the readers and the comparison
 * make of them. The UTF-16 cases run from a table of raw bytes and expected text, the GBK cases
 * also cover a buffer of limited size, and the comparison uses files longer than one read block.
 */
#include "foundation/text_files.h"

#include "foundation/test_tree.h"

#include <gtest/gtest.h>

namespace {

TEST(TextFiles, Utf16FilesTable) {
    struct Case {
        std::string bytes;
        std::wstring text;
    };
    const Case cases[] = {
        {"\xFF\xFE\x2D\x4E\x87\x65", L"\xFEFF中文"},              // the byte-order mark stays
        {std::string("a\0\x3D\xD8\x00\xDE", 6), L"a\U0001F600"},  // a surrogate pair
        {std::string("a\0b", 3), L"a\xFFFD"},                     // an odd byte count
        {std::string("a\0\0\0b\0", 6), L"a"},                     // the text ends at a NUL
        {"", L""},
    };
    for (const auto& c : cases) {
        TestTree tree;
        tree.file(L"文本.txt", c.bytes);
        // Old content in the output shows that a successful read replaces it, even with empty
        // text, and that a failed one clears it.
        std::wstring text = L"stale";
        EXPECT_TRUE(ReadUtf16File(tree(L"文本.txt"), text));
        EXPECT_EQ(text, c.text);
    }
    TestTree tree;
    std::wstring text = L"stale";
    EXPECT_FALSE(ReadUtf16File(tree(L"missing.txt"), text));
    EXPECT_EQ(text, L"");
}

TEST(TextFiles, GbkFilesIntoTextAndIntoABoundedBuffer) {
    TestTree tree;
    tree.file(L"gbk.txt", "\xD6\xD0\xCE\xC4 ok");
    tree.file(L"bad.txt", "\xD6");
    std::wstring text;
    EXPECT_TRUE(ReadTextFileChs(tree(L"gbk.txt"), text));
    EXPECT_EQ(text, L"中文 ok");
    EXPECT_TRUE(ReadTextFileChs(tree(L"bad.txt"), text));
    EXPECT_EQ(text, L"\xFFFD");  // an incomplete character
    EXPECT_FALSE(ReadTextFileChs(tree(L"missing.txt"), text));
    EXPECT_FALSE(ReadTextFileChs(L"", text));

    // Eight units are 16 bytes, all zero. The successful call below copies ten bytes without a
    // terminator, so the zeros left behind them end the string in the last check.
    char16_t buffer[8] = {};
    EXPECT_FALSE(ReadTextFileChsToBuffer(tree(L"gbk.txt"), buffer, 7));  // file not smaller
    // Nine bytes pass the file size test, as the file has seven, and fail only once the decoded
    // length is known.
    EXPECT_FALSE(ReadTextFileChsToBuffer(tree(L"gbk.txt"), buffer, 9));  // 5 units need 10 bytes
    EXPECT_EQ(buffer[0], u'\0');
    EXPECT_TRUE(ReadTextFileChsToBuffer(tree(L"gbk.txt"), buffer, sizeof buffer));
    EXPECT_EQ(std::u16string(buffer), u"中文 ok");
}

TEST(TextFiles, SameFileContentComparesBytes) {
    TestTree tree;
    // At 200000 bytes, the comparison needs three full blocks of 65536 and a last one of 3392.
    const std::string big(200000, 'x');
    tree.file(L"a", big);
    tree.file(L"b", big);
    // Same size as "a" but different in the last byte only, so the difference shows up in the
    // final, partial block. File "d" is one byte longer and is told apart by size alone.
    tree.file(L"c", big.substr(1) + "y");
    tree.file(L"d", big + "z");
    tree.folder(L"f");
    EXPECT_TRUE(SameFileContent(tree(L"a"), tree(L"b")));
    EXPECT_FALSE(SameFileContent(tree(L"a"), tree(L"c")));
    EXPECT_FALSE(SameFileContent(tree(L"a"), tree(L"d")));
    EXPECT_FALSE(SameFileContent(tree(L"a"), tree(L"missing")));
    // A folder is not a regular file, so it does not even equal itself.
    EXPECT_FALSE(SameFileContent(tree(L"f"), tree(L"f")));
}

}  // namespace
