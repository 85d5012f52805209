/*
 * Checks the edit buffer without a window. A table drives insertion under the various limits, one
 * longer scenario follows the undo history through typing, pasting and deleting, and the last test
 * steps by words through mixed Latin and Chinese text.
 */
#include "platform/soui/edit_buffer.h"

#include <gtest/gtest.h>

#include "platform/soui/attribute_text.h"

namespace SOUI {
namespace {

TEST(EditBuffer, InsertionKeepsToTheLinesDigitsAndTheMaximumLength) {
    struct Case {
        const wchar_t* before;
        std::size_t select_from, select_to;
        std::size_t max_length;
        bool digits;
        const wchar_t* insert;
        bool changed;
        const wchar_t* after;
        std::size_t caret;
        bool multi_line = false;
    };
    // In the row that inserts "\r\n\r\nx" into "ab" with a maximum of 3, the filter yields two
    // breaks and "x", but there is room for one character, so the result is "a\nb" with the caret
    // at 2.
    const Case cases[] = {
        {L"图纸", 1, 1, 0, false, L"形", true, L"图形纸", 2},
        {L"abc", 0, 3, 0, false, L"x", true, L"x", 1},
        {L"", 0, 0, 0, false, L"first\r\nsecond", true, L"first", 5},
        {L"ab", 2, 2, 0, false, L"\tc\x7F", true, L"abc", 3},
        {L"12", 2, 2, 0, true, L"3a4", true, L"1234", 4},
        {L"12", 2, 2, 0, true, L"页", false, L"12", 2},
        {L"12", 0, 2, 0, true, L"x", false, L"12", 2},  // a refused character keeps the selection
        {L"abcd", 4, 4, 5, false, L"efg", true, L"abcde", 5},
        {L"abcde", 5, 5, 5, false, L"f", false, L"abcde", 5},
        {L"abcde", 1, 3, 5, false, L"XYZ", true, L"aXYde", 3},
        {L"abc", 0, 3, 0, false, L"", true, L"", 0},  // an empty insertion deletes the selection
        // A multi-line text keeps its line breaks, each as one "\n" whatever the source used.
        {L"", 0, 0, 0, false, L"first\r\nsecond\rthird\nend", true, L"first\nsecond\nthird\nend", 22, true},
        {L"ab", 1, 1, 3, false, L"\r\n\r\nx", true, L"a\nb", 2, true},
        {L"12", 2, 2, 0, true, L"3\n4", true, L"1234", 4, true},
    };
    for (const Case& c : cases) {
        SEditBuffer buffer;
        buffer.SetText(c.before);
        buffer.SetMaxLength(c.max_length);
        buffer.SetDigitsOnly(c.digits);
        buffer.SetMultiLine(c.multi_line);
        // The selection has to follow SetText, which puts the caret and the anchor back to 0.
        buffer.SetSelection(c.select_from, c.select_to);
        EXPECT_EQ(buffer.Insert(c.insert), c.changed) << ToUtf8(c.insert);
        EXPECT_EQ(buffer.Text(), c.after);
        if (c.changed) {
            EXPECT_EQ(buffer.Caret(), c.caret);
        }
    }
}

TEST(EditBuffer, TypedRunsUndoAsOneStepAndRedoComesBack) {
    SEditBuffer buffer;
    for (wchar_t c : std::wstring(L"hello")) buffer.Insert(std::wstring(1, c), true);
    buffer.Insert(L" world");  // pasted: a step of its own
    buffer.MoveCaret(0, false);
    for (wchar_t c : std::wstring(L">>")) buffer.Insert(std::wstring(1, c), true);
    ASSERT_EQ(buffer.Text(), L">>hello world");
    // The caret stands at 2, after the typed ">>", so the second ">" goes. The history now holds
    // four snapshots: the empty text, "hello", "hello world" and ">>hello world".
    ASSERT_TRUE(buffer.DeleteBackward());
    EXPECT_EQ(buffer.Text(), L">hello world");

    EXPECT_TRUE(buffer.Undo());
    EXPECT_EQ(buffer.Text(), L">>hello world");
    EXPECT_TRUE(buffer.Undo());
    EXPECT_EQ(buffer.Text(), L"hello world");
    // The snapshot was taken before the first ">" was typed, so it brings back the caret at the
    // start as well.
    EXPECT_EQ(buffer.Caret(), 0u);
    EXPECT_TRUE(buffer.Undo());
    EXPECT_EQ(buffer.Text(), L"hello");
    EXPECT_TRUE(buffer.Undo());
    EXPECT_EQ(buffer.Text(), L"");
    // All four snapshots are used up, so a fifth undo has nothing to restore.
    EXPECT_FALSE(buffer.Undo());
    EXPECT_TRUE(buffer.Redo());
    // Two of the four undone steps are redone. The other two are still waiting, and the next
    // insertion discards them.
    EXPECT_TRUE(buffer.Redo());
    EXPECT_EQ(buffer.Text(), L"hello world");
    buffer.Insert(L"!");  // a new change ends what could be redone
    EXPECT_FALSE(buffer.Redo());
}

TEST(EditBuffer, WordStepsStopAtSpacesPunctuationAndEachChineseCharacter) {
    SEditBuffer buffer;
    // Positions: "open" 0 to 3, spaces 4 and 5, "drawing" 6 to 12, the dot 13, "dwg" 14 to 16, a
    // space 17, and the Chinese characters 18 to 21, with the end at 22.
    buffer.SetText(L"open  drawing.dwg 打开图纸");
    EXPECT_EQ(buffer.WordRight(0), 4u);
    EXPECT_EQ(buffer.WordRight(4), 13u);
    EXPECT_EQ(buffer.WordRight(13), 14u);
    EXPECT_EQ(buffer.WordRight(17), 19u);
    EXPECT_EQ(buffer.WordLeft(22), 21u);
    EXPECT_EQ(buffer.WordLeft(18), 14u);
    EXPECT_EQ(buffer.WordLeft(6), 0u);
}

}  // namespace
}  // namespace SOUI
