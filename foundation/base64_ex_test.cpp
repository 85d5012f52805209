/*
 * Checks the Base64 class on known pairs, line breaks, malformed text, exact lengths and whole
 * files. Error texts are compared in full, including the character code and position, so a change
 * of wording or of the order of checks in Decode shows up here. Since err_ outlives later
 * successes, tests that expect an empty text use an object that has not failed yet.
 */
#include "foundation/base64_ex.h"

#include "foundation/test_tree.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

TEST(Base64, EncodeTable) {
    // The explicit length 3 keeps the leading zero byte, at which a plain literal would end.
    const std::pair<std::string, std::string> cases[] = {
        {"abc", "YWJj"},        {"ab", "YWI="}, {"a", "YQ=="}, {"", ""}, {std::string("\0\xff\xfe", 3), "AP/+"},
        {"foobar", "Zm9vYmFy"},
    };
    CBase64Ex base64;
    for (const auto& [bytes, text] : cases) {
        EXPECT_EQ(base64.Encode(bytes.data(), bytes.size()), text);
        EXPECT_EQ(base64.Decode(text.data(), text.size()), bytes) << text;
    }
    EXPECT_EQ(base64.EncodeW(L"图纸"), L"5Zu+57q4");  // the UTF-8 bytes, three per character
    EXPECT_EQ(base64.DecodeW(L"5Zu+57q4"), L"图纸");
    EXPECT_STREQ(base64.GetErr(), L"");
}

TEST(Base64, DecodeSkipsLineBreaksBetweenGroups) {
    CBase64Ex base64;
    for (const std::string text : {"\r\nYWJj", "YWJj\r\nZm9v\n", "\n\nYWJjZA==\r\n"}) {
        const std::string bytes = base64.Decode(text.data(), text.size());
        // Only the first three bytes are common to the texts: they decode to "abc", "abcfoo" and
        // "abcd".
        EXPECT_EQ(bytes.substr(0, 3), "abc") << text;
    }
    EXPECT_STREQ(base64.GetErr(), L"");
}

TEST(Base64, MalformedInputIsReportedWithAnEmptyResult) {
    // The numbers are the character code and its index in the whole input: in "YWJjZ-==" the '-'
    // (45) is at 4 + 1 = 5. Incomplete data reports the full length instead, 5 for "YWJjZ".
    const std::pair<std::string, std::wstring> cases[] = {
        {"YW{j", L"Err:DecodeTable 索引越界,123,123"}, {"YW\xe4j", L"Err:DecodeTable 索引越界,228,123"},
        {"YW j", L"Err:Base64 非法字符,32,2"},         {"YWJjZ-==", L"Err:Base64 非法字符,45,5"},
        {"YW\rJj", L"Err:Base64 非法字符,13,2"},       {"YWJ", L"Err:Base64 数据不完整,3"},
        {"YWJjZ", L"Err:Base64 数据不完整,5"},         {"YQ==YWJj", L"Err:Base64 填充后仍有数据,4"},
        {"Y===", L"Err:Base64 非法字符,61,1"},         {"YW=j", L"Err:Base64 非法字符,61,2"},
    };
    for (const auto& [text, error] : cases) {
        CBase64Ex base64;
        EXPECT_EQ(base64.Decode(text.data(), text.size()), "") << text;
        EXPECT_EQ(std::wstring(base64.GetErr()), error) << text;
    }
}

TEST(Base64, DecodeReadsOnlyTheGivenLength) {
    // An exactly sized heap copy: reading one character too far is caught by the address sanitizer.
    const std::string text = "YWJjZA==";
    std::vector<char> exact(text.begin(), text.end());
    CBase64Ex base64;
    EXPECT_EQ(base64.Decode(exact.data(), exact.size()), "abcd");
    // Six characters leave two after the first group, so "abc", already decoded, is dropped as
    // well.
    EXPECT_EQ(base64.Decode(exact.data(), 6), "");
    EXPECT_EQ(base64.Decode(nullptr, 4), "");
}

TEST(Base64, FilesRoundTripAndReportReadFailures) {
    TestTree tree;
    std::string bytes;
    // 7 and 256 share no factor, so every byte value occurs. 1000 bytes leave one over after
    // groups of three, which also covers "==" padding.
    for (int i = 0; i < 1000; ++i) bytes.push_back(static_cast<char>(i * 7));
    tree.file(L"原图.bin", bytes);
    tree.file(L"empty.bin", "");

    CBase64Ex base64;
    const std::wstring text = base64.EncodeFile(tree(L"原图.bin"));
    ASSERT_FALSE(text.empty());
    EXPECT_TRUE(base64.DecodeToFile(text, tree(L"副本.bin")));
    EXPECT_EQ(tree.read(L"副本.bin"), bytes);

    EXPECT_EQ(base64.EncodeFile(tree(L"empty.bin")), L"");
    EXPECT_EQ(std::wstring(base64.GetErr()), L"Err:FileGetSize," + tree(L"empty.bin"));
    EXPECT_EQ(base64.EncodeFile(tree(L"missing.bin")), L"");
    EXPECT_EQ(std::wstring(base64.GetErr()), L"Err:FileRead," + tree(L"missing.bin"));

    EXPECT_FALSE(base64.DecodeToFile(L"YWJj", tree(L"no-folder/x.bin")));
    EXPECT_EQ(std::wstring(base64.GetErr()), L"Err:FileUpdate," + tree(L"no-folder/x.bin"));
    // A new object is needed because base64 still holds the text of the failed write.
    CBase64Ex fresh;
    EXPECT_FALSE(fresh.DecodeToFile(L"", tree(L"nothing.bin")));
    EXPECT_STREQ(fresh.GetErr(), L"");
    EXPECT_FALSE(tree.has(L"nothing.bin"));
}

}  // namespace
