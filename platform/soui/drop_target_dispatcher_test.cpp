// Drags reach the drop target of the element under the pointer through the host's dispatcher,
// which the host window registers as its OLE drop target.

#include "platform/soui/drop_target_dispatcher.h"

#include <gtest/gtest.h>

#include "platform/soui/host_wnd.h"
#include "platform/soui/testing/kit_fixture.h"
#include "platform/win32/drag_session.h"
#include "platform/win32/testing/recording_drop_target.h"
#include "platform/win32/win32.h"

namespace SOUI {
namespace {

using velmora::win32::testing::RecordingDropTarget;
using Calls = std::vector<std::string>;

constexpr char kLayout[] = R"(<SOUI size="300,200"><root>
    <window name="list" pos="0,0,150,200"><window name="row" pos="10,10,140,40"/></window>
    <window name="welcome" pos="150,0,300,200"/>
  </root></SOUI>)";

// Fixture with a real popup window at screen (100,100) whose OLE drop target is the host's
// dispatcher. A screen point such as (120,120) is therefore client (20,20), inside "row".
class DropDispatch : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(OleInitialize(nullptr), S_OK);
        ASSERT_TRUE(host.Create(nullptr, WS_POPUP | WS_VISIBLE, 0, 100, 100, 0, 0));
        // OLE must be initialised before a window can be registered for drops, and TearDown
        // uninitialises it last.
        ASSERT_EQ(::RegisterDragDrop(host.GetHwnd(), host.GetDropTarget()), S_OK);
        list = host.FindChildByName(L"list");
        welcome = host.FindChildByName(L"welcome");
    }
    void TearDown() override {
        host.DestroyWindow();
        // The fixture gives up its own reference only after the window is destroyed, so both
        // targets outlive the host's use of them.
        list_target->Release();
        welcome_target->Release();
        OleUninitialize();
    }

    // Another program's drag as the desktop reports it: the window under each point is found as
    // for any drag, then told through OLE.
    DWORD DragFiles(const std::vector<POINT>& path, bool drop) {
        IDataObject* data = velmora::win32::detail::MakeDragData({{L"/tmp/图纸.dwg"}, std::nullopt});
        velmora::win32::detail::OleDrag drag(data);
        data->Release();
        DWORD effect = DROPEFFECT_NONE;
        for (const POINT& point : path) {
            const auto place = velmora::win32::detail::DropPlaceAt(host.GetHwnd(), point);
            effect = drag.Over(place.ole ? place.hwnd : nullptr, point, MK_LBUTTON, DROPEFFECT_COPY);
        }
        // Dropping needs a non-empty path, as the last point is used again. Without a drop the
        // drag is given up when `drag` goes out of scope, which the tests see as a "leave".
        return drop ? drag.Drop(path.back(), MK_LBUTTON, DROPEFFECT_COPY) : effect;
    }

    testing::KitApp kit{testing::ResourceFiles::WithLayout("main", kLayout)};
    SHostWnd host{L"main"};
    SWindow* list = nullptr;
    SWindow* welcome = nullptr;
    RecordingDropTarget* list_target = new RecordingDropTarget;
    RecordingDropTarget* welcome_target = new RecordingDropTarget;
};

TEST_F(DropDispatch, TheElementUnderThePointerOrItsNearestRegisteredAncestorIsToldOfTheDrag) {
    ASSERT_TRUE(host.RegisterDragDrop(list, list_target));
    ASSERT_TRUE(host.RegisterDragDrop(welcome, welcome_target));
    // Over the row (whose parent holds the target), along it, across to the other element, dropped.
    EXPECT_EQ(DragFiles({{120, 120}, {130, 125}, {300, 150}}, true), DROPEFFECT_LINK);
    // The second point is still over "row", so "list" gets an "over". The third is client
    // (200,50), inside "welcome", which causes the leave.
    EXPECT_EQ(list_target->calls, (Calls{"enter", "over", "leave"}));
    // The target receives screen coordinates unchanged: 130, not the client x of 30.
    EXPECT_EQ(list_target->last_point.x, 130);
    // A target that takes the drop gets no "leave" after it.
    EXPECT_EQ(welcome_target->calls, (Calls{"enter", "drop"}));
    EXPECT_EQ(welcome_target->dropped, (std::vector<std::wstring>{L"/tmp/图纸.dwg"}));

    // A drag given up over an element leaves it.
    welcome_target->calls.clear();
    // The drag offers only DROPEFFECT_COPY, so the LINK that comes back was set by the target and
    // passed on by the dispatcher.
    EXPECT_EQ(DragFiles({{300, 150}}, false), DROPEFFECT_LINK);
    EXPECT_EQ(welcome_target->calls, (Calls{"enter", "leave"}));
}

TEST_F(DropDispatch, RegistrationsHoldTheirTargetAndGoWithTheirElement) {
    ASSERT_TRUE(host.RegisterDragDrop(list, list_target));
    ASSERT_TRUE(host.RegisterDragDrop(host.FindChildByName(L"row"), list_target));
    // One reference belongs to the fixture and one to each of the two registrations, even though
    // both name the same target.
    EXPECT_EQ(list_target->References(), 3u);
    SWindow detached;
    EXPECT_FALSE(host.RegisterDragDrop(&detached, list_target));

    // Destroying "list" takes its child "row" along, so both registrations go and the count falls
    // from 3 to 1.
    host.DestroyChild(list);
    EXPECT_EQ(list_target->References(), 1u);
    EXPECT_EQ(DragFiles({{120, 120}}, true), DROPEFFECT_NONE);
    EXPECT_TRUE(list_target->calls.empty());

    ASSERT_TRUE(host.RegisterDragDrop(welcome, welcome_target));
    EXPECT_TRUE(host.RevokeDragDrop(welcome));
    EXPECT_FALSE(host.RevokeDragDrop(welcome));
    EXPECT_EQ(welcome_target->References(), 1u);
    EXPECT_EQ(DragFiles({{300, 150}}, true), DROPEFFECT_NONE);
}

TEST_F(DropDispatch, AnElementRevokedWhileADragIsOverItIsLeft) {
    ASSERT_TRUE(host.RegisterDragDrop(welcome, welcome_target));
    // The dispatcher is called directly here, so that the revocation can fall between DragEnter
    // and Drop.
    IDropTarget* dispatcher = host.GetDropTarget();
    IDataObject* data = velmora::win32::detail::MakeDragData({{L"/tmp/a.dwg"}, std::nullopt});
    DWORD effect = DROPEFFECT_COPY;
    dispatcher->DragEnter(data, MK_LBUTTON, POINTL{300, 150}, &effect);
    EXPECT_EQ(effect, DROPEFFECT_LINK);
    host.RevokeDragDrop(welcome);
    // The effect is both input and output, so the allowed effects must be set again before the
    // next call.
    effect = DROPEFFECT_COPY;
    dispatcher->Drop(data, MK_LBUTTON, POINTL{300, 150}, &effect);
    EXPECT_EQ(effect, DROPEFFECT_NONE);
    // The "leave" comes from the revocation. The drop then finds no registered element at the
    // point and none current, so it calls no target and reports no effect.
    EXPECT_EQ(welcome_target->calls, (Calls{"enter", "leave"}));
    data->Release();
}

}  // namespace
}  // namespace SOUI
