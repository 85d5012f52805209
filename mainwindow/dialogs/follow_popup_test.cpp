/*
 * Checks the popup's alignment, its following of the owner and its refusal of a missing or hidden
 * owner, using real windows. The fixture creates an owner with a tab control and a popup owned by
 * it. The tests then move these windows and compare screen rectangles with positions worked out
 * from the tab control.
 */
#include "mainwindow/dialogs/follow_popup.h"

#include <gtest/gtest.h>

#include "mainwindow/dialogs/testing/dialogs_app.h"
#include "platform/soui/host_wnd.h"
#include "platform/win32/test_window.h"

namespace SOUI {
namespace {

using velmora::win32::testing::PumpPending;

// The search popup's layout serves as any follow popup.
class FollowPopup : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(app.ok) << ToUtf8(app.app.LastError());
        ASSERT_TRUE(owner.Create(nullptr, WS_POPUP | WS_VISIBLE, 0, 100, 100, 0, 0)) << ToUtf8(app.app.LastError());
        // The tab control needs its layout before its rectangle can serve as an anchor.
        owner.UpdateLayout();
        ASSERT_TRUE(popup.Create(owner.GetHwnd(), WS_POPUP | WS_CLIPCHILDREN, 0, 0, 0, 0, 0));
        // Sent by hand so that the popup counts as placed; without it later moves would not be
        // recorded as drags. No owner is followed yet, so nothing is moved here.
        SendMessageW(popup.GetHwnd(), WM_INITDIALOG, 0, 0);
        popup.ShowWindow(SW_SHOWNOACTIVATE);
    }
    void TearDown() override {
        // The popup goes first, since destroying an owner window also destroys the windows it
        // owns.
        popup.DestroyWindow();
        owner.DestroyWindow();
    }
    RECT Anchor() {
        CRect tabs = owner.FindChildByName(L"oda_tabctrl")->GetWindowRect();
        const RECT window = testing::WindowRectOf(owner.GetHwnd());
        // The owner is a popup window without a border, so its window corner is also the origin of
        // its client area.
        tabs.OffsetRect(window.left, window.top);
        return tabs;
    }
    void MoveOwner(int dx, int dy) {
        const RECT now = testing::WindowRectOf(owner.GetHwnd());
        SetWindowPos(owner.GetHwnd(), nullptr, now.left + dx, now.top + dy, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
        PumpPending();
    }

    testing::DialogsApp app;
    SHostWnd owner{L"LAYOUT:test_owner"};
    SDlgFollow popup{L"LAYOUT:dlg_search_text"};
};

TEST_F(FollowPopup, AlignsToItsElementByTheAnchorBits) {
    const RECT a = Anchor();
    const LONG w = 461, h = 372;
    // Halves are rounded down as in the popup's own sums: a width of 461 gives 230.
    const LONG cx = (a.left + a.right) / 2 - w / 2, cy = (a.top + a.bottom) / 2 - h / 2;
    const struct {
        int anchor;
        LONG left, top;
    } cases[] = {
        {SDlgFollow::kRight | SDlgFollow::kTop, a.right - w, a.top},
        {SDlgFollow::kCentreX | SDlgFollow::kTop, cx, a.top},
        {SDlgFollow::kCentreX | SDlgFollow::kCentreY, cx, cy},
        {SDlgFollow::kLeft | SDlgFollow::kBottom, a.left, a.bottom - h},
        // the first bit of an axis wins
        {SDlgFollow::kLeft | SDlgFollow::kRight | SDlgFollow::kTop | SDlgFollow::kBottom, a.left, a.top},
    };
    for (const auto& c : cases) {
        // Each case starts from where the one before left the popup, so the result must not depend
        // on the starting place.
        popup.Follow(owner.FindChildByName(L"oda_tabctrl"), c.anchor);
        const RECT r = testing::WindowRectOf(popup.GetHwnd());
        EXPECT_EQ(r.left, c.left) << c.anchor;
        EXPECT_EQ(r.top, c.top) << c.anchor;
        EXPECT_EQ(r.right - r.left, w) << c.anchor;
    }
    // without a bit for an axis the popup stays where it is on that axis
    popup.Follow(owner.FindChildByName(L"oda_tabctrl"), SDlgFollow::kRight | SDlgFollow::kBottom);
    // Only the x axis has a bit now, so the top edge set by the call before must survive.
    popup.Follow(owner.FindChildByName(L"oda_tabctrl"), SDlgFollow::kLeft);
    EXPECT_EQ(testing::WindowRectOf(popup.GetHwnd()).left, a.left);
    EXPECT_EQ(testing::WindowRectOf(popup.GetHwnd()).top, a.bottom - h);
}

TEST_F(FollowPopup, FollowsItsOwnerAndKeepsWhereTheUserDraggedIt) {
    popup.Follow(owner.FindChildByName(L"oda_tabctrl"), SDlgFollow::kRight | SDlgFollow::kTop);
    MoveOwner(40, 25);
    RECT r = testing::WindowRectOf(popup.GetHwnd());
    EXPECT_EQ(r.right, Anchor().right);
    EXPECT_EQ(r.top, Anchor().top);

    // the user drags it 30 pixels left
    SetWindowPos(popup.GetHwnd(), nullptr, r.left - 30, r.top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    PumpPending();
    // The right edges are now 30 apart, and the offset is negative because the popup stands to the
    // left.
    EXPECT_EQ(popup.GetUserOffset().x, -30);
    MoveOwner(-70, 10);
    r = testing::WindowRectOf(popup.GetHwnd());
    // The owner's move shifts the anchor, and the dragged distance of 30 is kept on top of it.
    EXPECT_EQ(r.right, Anchor().right - 30);
    EXPECT_EQ(r.top, Anchor().top);

    // after unfollowing it stays where it is
    popup.Unfollow();
    const RECT before = testing::WindowRectOf(popup.GetHwnd());
    MoveOwner(50, 50);
    EXPECT_EQ(testing::WindowRectOf(popup.GetHwnd()).left, before.left);
    EXPECT_EQ(popup.GetAnchor(), SDlgFollow::kDefaultAnchor);
}

TEST_F(FollowPopup, AMissingOrHiddenOwnerLeavesThePopupWhereItIs) {
    const RECT before = testing::WindowRectOf(popup.GetHwnd());
    popup.FollowWindow(nullptr, SDlgFollow::kLeft | SDlgFollow::kTop);
    owner.ShowWindow(SW_HIDE);
    popup.FollowWindow(owner.GetHwnd(), SDlgFollow::kLeft | SDlgFollow::kTop);
    const RECT after = testing::WindowRectOf(popup.GetHwnd());
    EXPECT_EQ(after.left, before.left);
    EXPECT_EQ(after.top, before.top);
    // Both calls returned before storing a window, so there is still no owner to place against.
    EXPECT_EQ(popup.Place(), 0);
}

}  // namespace
}  // namespace SOUI
