/*
 * Checks drag and drop from registration to the dropped data, using real windows and targets that
 * record the calls they get. The tests first count references, then look up the window that takes
 * a drag, then run whole drags through OleDrag, and last read the data object alone. The window
 * tests share one fixture, whose windows and apartment last for a single test.
 */
#include "platform/win32/ole_drop.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/win32/drag_session.h"
#include "platform/win32/test_window.h"
#include "platform/win32/testing/recording_drop_target.h"

namespace velmora::win32 {
namespace {

using testing::RecordingDropTarget;

// In screen coordinates left covers x 100 to 300 and right x 300 to 500, both with y 100 to 400;
// inner lies within left from (110, 110) to (200, 200). The points in the tests rely on this
// layout.
class OleDrops : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(OleInitialize(nullptr), S_OK);
        top = testing::CreateTestWindow(&procedure, WS_POPUP | WS_VISIBLE, nullptr, RECT{100, 100, 500, 400});
        left = testing::CreateTestWindow(&procedure, WS_CHILD | WS_VISIBLE, top, RECT{0, 0, 200, 300});
        inner = testing::CreateTestWindow(&procedure, WS_CHILD | WS_VISIBLE, left, RECT{10, 10, 100, 100});
        right = testing::CreateTestWindow(&procedure, WS_CHILD | WS_VISIBLE, top, RECT{200, 0, 400, 300});
    }
    void TearDown() override {
        DestroyWindow(top);
        OleUninitialize();
    }

    testing::Procedure procedure;
    HWND top = nullptr, left = nullptr, inner = nullptr, right = nullptr;
};

TEST_F(OleDrops, ARegistrationHoldsTheTargetUntilRevokedOrTheWindowIsGone) {
    auto* target = new RecordingDropTarget;
    EXPECT_EQ(RegisterDragDrop(left, nullptr), E_INVALIDARG);
    EXPECT_EQ(RegisterDragDrop(reinterpret_cast<HWND>(0x7777), target), DRAGDROP_E_INVALIDHWND);
    ASSERT_EQ(RegisterDragDrop(left, target), S_OK);
    EXPECT_EQ(RegisterDragDrop(left, target), DRAGDROP_E_ALREADYREGISTERED);
    ASSERT_EQ(RegisterDragDrop(right, target), S_OK);
    // One reference from creation, one for left and one for right; the three refused registrations
    // added none.
    EXPECT_EQ(target->References(), 3u);
    EXPECT_EQ(RevokeDragDrop(right), S_OK);
    EXPECT_EQ(RevokeDragDrop(right), DRAGDROP_E_NOTREGISTERED);
    EXPECT_EQ(target->References(), 2u);
    DestroyWindow(left);
    EXPECT_EQ(target->References(), 1u);
    target->Release();

    // Leaves the apartment that SetUp entered. The window is still valid and has no target by now,
    // so the apartment is the one thing left to refuse the registration.
    OleUninitialize();
    auto* outside = new RecordingDropTarget;
    EXPECT_EQ(RegisterDragDrop(right, outside), E_OUTOFMEMORY);
    outside->Release();
    // Enters again, to balance the OleUninitialize in TearDown.
    OleInitialize(nullptr);
}

TEST_F(OleDrops, TheNearestWindowWithATargetOrAcceptingFilesTakesTheDrag) {
    auto* target = new RecordingDropTarget;
    RegisterDragDrop(left, target);
    DragAcceptFiles(inner, TRUE);
    struct Case {
        POINT screen;
        HWND hwnd;
        bool ole;
    };
    const Case cases[] = {
        {{150, 150}, inner, false},  // accepts files itself: nearer than its parent's target
        {{250, 350}, left, true},    // a child without either: its parent's target
        {{350, 150}, nullptr, false},
        {{50, 50}, nullptr, false},  // outside the window
    };
    for (const Case& c : cases) {
        // The x values differ between the cases, so a failure names its case.
        SCOPED_TRACE(c.screen.x);
        const detail::DropPlace place = detail::DropPlaceAt(top, c.screen);
        EXPECT_EQ(place.hwnd, c.hwnd);
        EXPECT_EQ(place.ole, c.ole);
    }
    RevokeDragDrop(left);
    target->Release();
}

TEST_F(OleDrops, ADragEntersMovesLeavesAndDropsOnTheTargetUnderThePointer) {
    auto* first = new RecordingDropTarget;
    auto* second = new RecordingDropTarget;
    RegisterDragDrop(left, first);
    RegisterDragDrop(right, second);
    IDataObject* data = detail::MakeDragData({{L"/tmp/图纸.dwg", L"/tmp/b.dxf"}, std::nullopt});
    {
        detail::OleDrag drag(data);
        // LINK is expected although the source offers just COPY: the target's answer comes back
        // unmasked.
        EXPECT_EQ(drag.Over(left, {120, 130}, MK_LBUTTON, DROPEFFECT_COPY), DROPEFFECT_LINK);
        EXPECT_EQ(drag.Over(left, {121, 131}, MK_LBUTTON, DROPEFFECT_COPY), DROPEFFECT_LINK);
        // Points reach the target in screen coordinates: 121, not the 21 it would be within left.
        EXPECT_EQ(first->last_point.x, 121);
        EXPECT_EQ(drag.Over(nullptr, {450, 150}, MK_LBUTTON, DROPEFFECT_COPY), DROPEFFECT_NONE);
        EXPECT_EQ(drag.Over(right, {400, 150}, MK_LBUTTON, DROPEFFECT_COPY), DROPEFFECT_LINK);
        EXPECT_EQ(drag.Drop({400, 150}, MK_LBUTTON, DROPEFFECT_COPY), DROPEFFECT_LINK);
    }
    // Read after the drag is destroyed, so a stray leave following the drop would show up here.
    EXPECT_EQ(first->calls, (std::vector<std::string>{"enter", "over", "leave"}));
    EXPECT_TRUE(first->offered_files);
    EXPECT_EQ(second->calls, (std::vector<std::string>{"enter", "drop"}));
    EXPECT_EQ(second->dropped, (std::vector<std::wstring>{L"/tmp/图纸.dwg", L"/tmp/b.dxf"}));

    // A target that refuses is left rather than dropped on; a drag given up leaves its target.
    second->calls.clear();
    // With this answer Drop has to call DragLeave and report no effect.
    second->answer = DROPEFFECT_NONE;
    {
        detail::OleDrag drag(data);
        drag.Over(right, {400, 150}, MK_LBUTTON, DROPEFFECT_COPY);
        EXPECT_EQ(drag.Drop({400, 150}, MK_LBUTTON, DROPEFFECT_COPY), DROPEFFECT_NONE);
        // Drops the calls of the first drag, so the list below holds the second drag's alone.
        first->calls.clear();
        // No Drop follows: the end of the scope destroys the drag while it is over left, which
        // must send the leave.
        drag.Over(left, {120, 130}, MK_LBUTTON, DROPEFFECT_COPY);
    }
    EXPECT_EQ(second->calls, (std::vector<std::string>{"enter", "leave"}));
    EXPECT_EQ(first->calls, (std::vector<std::string>{"enter", "leave"}));
    data->Release();
    RevokeDragDrop(left);
    RevokeDragDrop(right);
    first->Release();
    second->Release();
}

TEST(DragData, OffersFilesOrTextInGlobalMemoryAndRefusesOtherFormats) {
    IDataObject* text = detail::MakeDragData({{}, L"平面 plan"});
    // The other fields keep their defaults, which ask for the content in a global block.
    FORMATETC format{CF_UNICODETEXT};
    STGMEDIUM medium;
    ASSERT_EQ(text->GetData(&format, &medium), S_OK);
    EXPECT_EQ(std::wstring(static_cast<const wchar_t*>(GlobalLock(medium.hGlobal))), L"平面 plan");
    GlobalUnlock(medium.hGlobal);
    ReleaseStgMedium(&medium);
    // The release also resets the medium, so it can be filled again below.
    EXPECT_EQ(medium.hGlobal, nullptr);
    format.cfFormat = CF_TEXT;
    ASSERT_EQ(text->GetData(&format, &medium), S_OK);
    EXPECT_EQ(std::string(static_cast<const char*>(GlobalLock(medium.hGlobal))), "平面 plan");
    GlobalUnlock(medium.hGlobal);
    ReleaseStgMedium(&medium);
    // The object was made with text and no files, so the file format is refused.
    format.cfFormat = CF_HDROP;
    EXPECT_EQ(text->GetData(&format, &medium), DV_E_FORMATETC);
    format.cfFormat = CF_UNICODETEXT;
    // A format the object does have, asked for in a medium it does not give: the error names the
    // medium, not the format.
    format.tymed = TYMED_NULL;
    EXPECT_EQ(text->QueryGetData(&format), DV_E_TYMED);
    text->Release();
}

}  // namespace
}  // namespace velmora::win32
