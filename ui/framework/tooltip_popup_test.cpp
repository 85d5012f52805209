/*
 * Drives the popup with made-up mouse messages and a virtual clock, then checks its visibility and
 * window rectangle. The fixture sets up one monitor, a host window, a second window and a popup
 * that already has a tip. Mouse passes a message straight to the popup's filter, and Wait advances
 * the clock and pumps messages so that due timers fire. The tests combine the two to place the
 * mouse, let it rest and look at the result.
 */
#include "ui/framework/tooltip_popup.h"

#include <gtest/gtest.h>

#include "platform/win32/monitor.h"
#include "platform/win32/test_window.h"
#include "platform/win32/win32.h"
#include "ui/framework/testing/framework_app.h"

namespace SOUI {
namespace {

using testing::FrameworkApp;
using velmora::win32::testing::CreateTestWindow;
using velmora::win32::testing::Procedure;
using velmora::win32::testing::PumpPending;

class Tooltip : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(app.ok) << ToUtf8(app.kit.app.LastError());
        velmora::win32::SetMonitors({{RECT{0, 0, 800, 600}, RECT{0, 0, 800, 560}, 96, true}});
        // A popup without a frame, so client point (10, 20) is screen point (110, 120).
        host = CreateTestWindow(&procedure, WS_POPUP | WS_VISIBLE, nullptr, RECT{100, 100, 400, 300});
        other = CreateTestWindow(&procedure, WS_POPUP | WS_VISIBLE, nullptr, RECT{500, 100, 700, 300});
        popup = new STooltipCmn(host);
        ASSERT_TRUE(popup->CreatePopup());
        // The rectangle is smaller than the 300 x 200 host, so the mouse can leave the element
        // without leaving the window.
        popup->SetTip(TipId{1, 2}, CRect(0, 0, 200, 100), L"按住 Ctrl 多选", 100);
    }
    void TearDown() override {
        // Destroying the window deletes the popup, so there is no delete here.
        if (popup) popup->DestroyWindow();
        DestroyWindow(host);
        DestroyWindow(other);
        velmora::win32::SetMonitors({});
    }
    void Mouse(HWND hwnd, UINT message, int x, int y) {
        MSG msg{};
        msg.hwnd = hwnd;
        msg.message = message;
        msg.lParam = MAKELPARAM(x, y);
        // The filter only watches: it must let each message through to its window.
        EXPECT_FALSE(popup->PreTranslateMessage(&msg));
    }
    void Wait(int ms) {
        clock.Advance(ms);
        PumpPending();
    }
    bool Shown() const { return IsWindowVisible(popup->GetHwnd()); }
    CRect PopupRect() const {
        RECT r;
        GetWindowRect(popup->GetHwnd(), &r);
        return CRect(r);
    }

    velmora::win32::ScopedVirtualClock clock;
    FrameworkApp app{{}};
    Procedure procedure = [](HWND h, UINT m, WPARAM w, LPARAM l) { return DefWindowProcW(h, m, w, l); };
    HWND host = nullptr;
    HWND other = nullptr;
    STooltipCmn* popup = nullptr;
};

TEST_F(Tooltip, ShowsAfterTheMouseRestsAndHidesAfterFiveSeconds) {
    Mouse(host, WM_MOUSEMOVE, 10, 20);
    Wait(STooltipCmn::kShowDelayMs - 1);
    EXPECT_FALSE(Shown());
    Wait(1);
    ASSERT_TRUE(Shown());
    EXPECT_EQ(PopupRect().left, 110);
    EXPECT_EQ(PopupRect().top, 120 + STooltipCmn::kCursorGap);
    EXPECT_GT(PopupRect().Width(), 0);
    Wait(STooltipCmn::kAutoHideMs - 1);
    EXPECT_TRUE(Shown());
    Wait(1);
    EXPECT_FALSE(Shown());
}

TEST_F(Tooltip, AMouseThatKeepsMovingNeverShowsTheTip) {
    // The moves go on for two seconds, but each comes 100 ms after the last and restarts the 300
    // ms delay.
    for (int step = 0; step < 20; ++step) {
        Mouse(host, WM_MOUSEMOVE, 10 + step, 20);
        Wait(100);
    }
    EXPECT_FALSE(Shown());
}

TEST_F(Tooltip, OnlyTheHostsOwnMessagesCount) {
    // A rest in another window shows nothing here.
    Mouse(other, WM_MOUSEMOVE, 10, 20);
    Wait(1000);
    EXPECT_FALSE(Shown());
    Mouse(host, WM_MOUSEMOVE, 10, 20);
    Wait(STooltipCmn::kShowDelayMs);
    ASSERT_TRUE(Shown());
    // Outside the tip's rectangle in the host's coordinates, but in another window: stays.
    Mouse(other, WM_MOUSEMOVE, 150, 150);
    Mouse(other, WM_LBUTTONDOWN, 10, 10);
    EXPECT_TRUE(Shown());
    Mouse(host, WM_LBUTTONDBLCLK, 10, 20);
    EXPECT_TRUE(Shown());
    Mouse(host, WM_LBUTTONDOWN, 10, 20);
    EXPECT_FALSE(Shown());
}

TEST_F(Tooltip, ALongTextWrapsAtTheWidestATipMayBe) {
    std::wstring text;
    // Thirty times 11 characters gives 330, enough to need more than one line.
    for (int i = 0; i < 30; ++i) text += L"structural ";
    popup->SetTip(TipId{1, 2}, CRect(0, 0, 200, 100), L"short", 100);
    Mouse(host, WM_MOUSEMOVE, 10, 20);
    Wait(STooltipCmn::kShowDelayMs);
    ASSERT_TRUE(Shown());
    const CRect short_tip = PopupRect();
    // The tip is on screen, so SetTip lays it out again at once and no wait is needed.
    popup->SetTip(TipId{1, 2}, CRect(0, 0, 200, 100), text, 100);
    const CRect long_tip = PopupRect();
    EXPECT_LE(long_tip.Width(), STooltipCmn::kMaxTextWidth + 10);  // the frame and the text's padding
    EXPECT_GT(long_tip.Width(), STooltipCmn::kMaxTextWidth - 100);
    EXPECT_GT(long_tip.Height(), short_tip.Height() * 2);
}

TEST_F(Tooltip, LeavingTheTipsRectangleHidesIt) {
    Mouse(host, WM_MOUSEMOVE, 10, 20);
    Wait(STooltipCmn::kShowDelayMs);
    ASSERT_TRUE(Shown());
    // x = 250 is past the tip's right edge at 200 but still inside the 300 wide host.
    Mouse(host, WM_MOUSEMOVE, 250, 20);
    EXPECT_FALSE(Shown());
    EXPECT_TRUE(popup->TipText().empty());
}

TEST_F(Tooltip, TheTipStaysOnTheMonitorAtEveryEdge) {
    // The mouse at (90, 30) asks for the tip's corner at (790, 594) in the first case and at (-60,
    // -96) in the second, so the tip has to be pushed back both across and down or up.
    const struct {
        const char* edge;
        RECT host_rect;
    } cases[] = {
        {"right and bottom", RECT{700, 540, 900, 640}},
        {"left and top", RECT{-150, -150, 50, -50}},
    };
    for (const auto& c : cases) {
        SetWindowPos(host, nullptr, c.host_rect.left, c.host_rect.top, 200, 100, SWP_NOZORDER);
        popup->SetTip(TipId{1, 2}, CRect(0, 0, 200, 100), L"靠边的提示 near the edge", 100);
        Mouse(host, WM_MOUSEMOVE, 90, 30);
        Wait(STooltipCmn::kShowDelayMs);
        ASSERT_TRUE(Shown()) << c.edge;
        const CRect tip = PopupRect();
        EXPECT_GE(tip.left, 0) << c.edge;
        EXPECT_GE(tip.top, 0) << c.edge;
        EXPECT_LE(tip.right, 800) << c.edge;
        EXPECT_LE(tip.bottom, 600) << c.edge;
        // Hides the tip, as a move while it is shown would not place it for the next case.
        Mouse(host, WM_LBUTTONDOWN, 90, 30);
    }
}

}  // namespace
}  // namespace SOUI
