/*
 * Checks the clipboard session by writing and reading back, and the shared memory block for
 * naming, positions and bounds. The clipboard is one shared resource, so the session tests replace
 * whatever it held. The shared memory tests open a second object on the same name, which shows
 * that data and limits belong to the block and not to the object that made it.
 */
#include "foundation/clipboard_session.h"

#include <gtest/gtest.h>

#include <thread>

#include "foundation/shared_memory.h"
#include "platform/win32/clipboard.h"
#include "testing/temp_environment.h"

namespace {

TEST(ClipboardSessionTest, FilesKeepTheirOrderAndCutOrCopied) {
    CClipboardSession session;
    for (const bool cut : {true, false}) {
        ASSERT_EQ(session.SetFiles({L"/home/u/a.dwg", L"/home/u/图纸 b.dxf"}, cut), 0u);
        int kind = -1;
        // A new list for each pass, because Get appends to what it is given.
        std::vector<std::wstring> list;
        ASSERT_EQ(session.Get(kind, list), 0u);
        EXPECT_EQ(kind, cut ? kClipboardCutFiles : kClipboardCopiedFiles);
        EXPECT_EQ(list, (std::vector<std::wstring>{L"/home/u/a.dwg", L"/home/u/图纸 b.dxf"}));
    }
    EXPECT_FALSE(session.IsOpen());
}

TEST(ClipboardSessionTest, TextEmptyInputAndAnEmptyClipboard) {
    CClipboardSession session;
    ASSERT_EQ(session.SetText(L"VelmoraCAD看图"), 0u);
    EXPECT_EQ(session.SetText(L""), kClipboardEmptyInput);  // leaves the clipboard as it was
    int kind = 0;
    std::vector<std::wstring> list;
    ASSERT_EQ(session.Get(kind, list), 0u);
    EXPECT_EQ(kind, kClipboardText);
    EXPECT_EQ(list, std::vector<std::wstring>{L"VelmoraCAD看图"});
    EXPECT_EQ(session.SetFiles({}, false), kClipboardEmptyInput);
    ASSERT_EQ(session.Empty(), 0u);
    list.clear();
    EXPECT_EQ(session.Get(kind, list), 1u);
    EXPECT_EQ(kind, kClipboardNothing);
}

TEST(ClipboardSessionTest, ClipboardHeldByAnotherThreadGivesItsError) {
    CClipboardSession holder;
    ASSERT_EQ(holder.Open(), 1u);
    DWORD result = 0;
    // The other thread's Open fails while holder has the clipboard, and SetText returns the error
    // of its next step. Joining before the check makes result safe to read.
    std::thread([&] { result = CClipboardSession().SetText(L"x"); }).join();
    EXPECT_EQ(result, ERROR_ACCESS_DENIED);
    holder.Close();
}

TEST(SharedMemoryTest, NamedBlockOnceAndPositionsInUtf16Units) {
    velmora::testing::TempEnvironment environment;
    CSharedMemory first(64, L"VelmoraStatus");
    EXPECT_FALSE(first.Create(32, L"Other"));  // size and name are set once
    // The refused Create made nothing, so this first write has to bring the block into being
    // itself.
    ASSERT_TRUE(first.Write("abcdef", 6, true));
    // Position 1 is one UTF-16 unit, byte 2, so "XY" replaces "cd". The later read at position 2
    // starts at byte 4 and finds "ef".
    ASSERT_TRUE(first.WriteAt("XY", 2, 1, false));
    CSharedMemory second;
    EXPECT_FALSE(second.Open(L""));
    ASSERT_TRUE(second.Open(L"VelmoraStatus"));
    EXPECT_FALSE(second.Open(L"Another"));
    char text[7] = {};
    ASSERT_TRUE(second.Read(text, 6));
    EXPECT_STREQ(text, "abXYef");
    char tail[3] = {};
    ASSERT_TRUE(second.ReadAt(tail, 2, 2));
    EXPECT_STREQ(tail, "ef");
    CSharedMemory missing;
    EXPECT_FALSE(missing.Open(L"NobodyHasIt"));
    EXPECT_FALSE(missing.Read(text, 1));
}

TEST(SharedMemoryTest, PositionsAndLengthsStayInsideTheBlock) {
    velmora::testing::TempEnvironment environment;
    CSharedMemory created(16, L"VelmoraBounds");
    ASSERT_TRUE(created.Create());
    CSharedMemory opened;
    ASSERT_TRUE(opened.Open(L"VelmoraBounds"));
    // Larger than the longest length tried, 17, so a wrongly accepted case would still stay within
    // this array.
    char bytes[32] = {};
    const struct {
        int length;
        int offset;  // in UTF-16 units
        bool inside;
    } cases[] = {{16, 0, true},  {2, 7, true},   {17, 0, false},        {2, 8, false},
                 {1, -1, false}, {-1, 0, false}, {1, 0x40000000, false}};
    // The opener was never told the size, yet it has to keep the same limits as the creator.
    for (CSharedMemory* block : {&created, &opened}) {
        for (const auto& c : cases) {
            EXPECT_EQ(block->WriteAt(bytes, c.length, c.offset, false), c.inside) << c.length << "@" << c.offset;
            EXPECT_EQ(block->ReadAt(bytes, c.length, c.offset), c.inside) << c.length << "@" << c.offset;
        }
    }
}

}  // namespace
