/*
 * Checks the text editing functions with literal inputs, mostly at their edges: empty text, empty
 * sets and separators, zero lengths and replacements that contain the searched text. Splitting
 * runs from a table, while the other tests call the functions directly. The narrow cases use GBK
 * bytes to show that double-byte characters survive trimming and case changes.
 */
#include "foundation/text_edit.h"

#include <gtest/gtest.h>

namespace {

using Pieces = std::vector<std::wstring>;

TEST(TextEdit, Trimming) {
    EXPECT_EQ(TrimWhitespace(L"\t x "), L" x");  // one pass per character
    // The space pass exposes \r, the \r pass exposes \n, and the last pass removes \n at both
    // ends, so here the pass order matches the text.
    EXPECT_EQ(TrimWhitespace(L" \r\nx\n"), L"x");
    EXPECT_EQ(TrimWhitespace(L"   "), L"");
    EXPECT_EQ(TrimChars(L"--x-y--", L"-"), L"x-y");
    EXPECT_EQ(TrimChars(L"abc", L""), L"abc");
    EXPECT_EQ(TrimWhitespaceA(" \xD6\xD0 "), "\xD6\xD0");
    EXPECT_EQ(TrimCharsA("xx\xD6\xD0x", "x"), "\xD6\xD0");
}

TEST(TextEdit, SplitText) {
    struct Case {
        std::wstring text;
        std::wstring separator;
        bool trim;
        Pieces pieces;
    };
    const Case cases[] = {
        {L"a,,b,", L",", false, {L"a", L"", L"b"}},
        {L"", L",", false, {}},
        {L"ab;cd", L";x", false, {L"ab", L"d"}},
        {L" a , b ", L",", true, {L"a", L"b"}},
        {L"a,b", L"", false, {L"a,b"}},
    };
    for (const auto& c : cases) {
        // The element put in beforehand shows that SplitText appends and does not clear the
        // vector.
        Pieces pieces{L"kept"};
        SplitText(c.text, c.separator, pieces, c.trim);
        Pieces expected{L"kept"};
        expected.insert(expected.end(), c.pieces.begin(), c.pieces.end());
        EXPECT_EQ(pieces, expected) << c.text;
    }
}

TEST(TextEdit, SplitIntoChunks) {
    Pieces chunks;
    SplitIntoChunks(L"abcdefg", 3, chunks);
    // Seven characters in chunks of three leave a shorter last chunk of one.
    EXPECT_EQ(chunks, (Pieces{L"abc", L"def", L"g"}));
    chunks.clear();
    SplitIntoChunks(L"", 3, chunks);
    // Empty text still gives one chunk, so a caller gets at least one element.
    EXPECT_EQ(chunks, Pieces{L""});
    chunks.clear();
    SplitIntoChunks(L"abc", 0, chunks);
    EXPECT_EQ(chunks, Pieces{L"abc"});
}

TEST(TextEdit, Replacing) {
    std::wstring text = L"aaa";
    // Each inserted "aa" is stepped over; searching it again would never end.
    EXPECT_EQ(ReplaceAll(text, L"a", L"aa"), L"aaaaaa");
    text = L"x";
    EXPECT_EQ(ReplaceAll(text, L"", L"y"), L"x");
    EXPECT_EQ(ReplaceFirst(L"a-b-c", L"-", L"+"), L"a+b-c");
    EXPECT_EQ(ReplaceFirst(L"abc", L"", L"+"), L"abc");
    text = L"aaab";
    ReplaceAllFromStart(text, L"ab", L"b");  // text formed by a replacement is searched again
    EXPECT_EQ(text, L"b");
    text = L"ab";
    ReplaceAllFromStart(text, L"a", L"aa");  // would never finish: left unchanged
    EXPECT_EQ(text, L"ab");
}

TEST(TextEdit, WhitespaceAndCase) {
    EXPECT_TRUE(ContainsWhitespace(L"a\tb"));
    EXPECT_FALSE(ContainsWhitespace(L"ab"));
    EXPECT_FALSE(ContainsWhitespace(L""));
    // Letters beyond ASCII change only if the C.UTF-8 locale can be created, so this and the next
    // check depend on the system having it. 中 has no case and stays.
    EXPECT_EQ(ChangeCaseW(L"AbÄΣ中", true), L"abäσ中");
    EXPECT_EQ(ChangeCaseW(L"abäσ", false), L"ABÄΣ");
    // The second byte of a GBK character may look like an ASCII letter; it must not change.
    EXPECT_EQ(ChangeCaseA("Ab\x81\x41", true), "ab\x81\x41");
    EXPECT_EQ(ChangeCaseA("ab", false), "AB");
}

}  // namespace
