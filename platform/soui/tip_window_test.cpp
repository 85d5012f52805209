// The kit's tooltip: shown when the pointer rests on an element with a tip, below the pointer and
// on the monitor, gone after its time, on a click or when the pointer leaves.

#include "platform/soui/tip_window.h"

#include <gtest/gtest.h>

#include "platform/soui/host_wnd.h"
#include "platform/soui/message_loop.h"
#include "platform/soui/testing/kit_fixture.h"
#include "platform/win32/message_clock.h"
#include "platform/win32/win32.h"

namespace SOUI {
namespace {

constexpr char kLayout[] = R"(<SOUI size="300,200"><root>
    <window name="link" pos="0,30,100,60" tip="Opens the page"/>
    <window name="long" pos="100,30,300,60"/>
    <window name="plain" pos="0,100,100,130"/>
  </root></SOUI>)";

class KitTooltip : public ::testing::Test {
protected:
    void SetUp() override {
        velmora::win32::SetMonitors({{RECT{0, 0, 800, 600}, RECT{0, 0, 800, 560}, 96, true}});
        ASSERT_TRUE(host.Create(nullptr, WS_POPUP | WS_VISIBLE, 0, 100, 100, 0, 0));
        tip = dynamic_cast<STipWnd*>(host.GetToolTip());
        ASSERT_NE(tip, nullptr);
    }
    void TearDown() override {
        host.DestroyWindow();
        velmora::win32::SetMonitors({});
    }

    // What the program's loop does with what is queued: the filters see each message first.
    void Pump() {
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            if (kit.app.GetMsgLoop().PreTranslateMessage(&msg)) continue;
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
    }
    void Mouse(UINT message, int x, int y) {
        PostMessageW(host.GetHwnd(), message, 0, MAKELPARAM(x, y));
        Pump();
    }
    void Wait(std::uint64_t ms) {
        clock.Advance(ms);
        Pump();
    }
    RECT TipRect() {
        RECT rect;
        GetWindowRect(tip->GetHwnd(), &rect);
        return rect;
    }

    velmora::win32::ScopedVirtualClock clock{1000};
    testing::KitApp kit{testing::ResourceFiles::WithLayout("main", kLayout)};
    SHostWnd host{L"main"};
    STipWnd* tip = nullptr;
};

TEST_F(KitTooltip, ShowsOnceThePointerRestsBelowItAndHidesAfterItsTime) {
    Mouse(WM_MOUSEMOVE, 50, 40);
    Wait(300);
    Mouse(WM_MOUSEMOVE, 52, 41);  // still moving: the wait starts again
    Wait(STipWnd::kShowDelayMs - 1);
    EXPECT_FALSE(tip->IsShown());
    Wait(1);
    ASSERT_TRUE(tip->IsShown());
    EXPECT_EQ(tip->GetText(), L"Opens the page");
    const RECT shown = TipRect();
    EXPECT_EQ(shown.left, 152);
    EXPECT_EQ(shown.top, 141 + STipWnd::kBelowPointer);
    EXPECT_GT(shown.right - shown.left, 2 * STipWnd::kPadding);
    EXPECT_TRUE(GetWindowLongPtrW(tip->GetHwnd(), GWL_EXSTYLE) & WS_EX_TOPMOST);
    EXPECT_TRUE(GetWindowLongPtrW(tip->GetHwnd(), GWL_EXSTYLE) & WS_EX_NOACTIVATE);
    EXPECT_NE(GetActiveWindow(), tip->GetHwnd());

    Mouse(WM_MOUSEMOVE, 53, 42);  // a shown tip stays put
    EXPECT_EQ(TipRect().left, 152);
    Wait(STipWnd::kAutoHideMs);
    EXPECT_FALSE(tip->IsShown());
}

TEST_F(KitTooltip, AClickLeavingTheElementOrTheHostHidesIt) {
    struct Ending {
        UINT message;
        int x, y;
    };
    const Ending endings[] = {
        {WM_LBUTTONDOWN, 50, 40}, {WM_RBUTTONUP, 50, 40}, {WM_MOUSEMOVE, 50, 110}, {WM_MOUSELEAVE, 0, 0}};
    for (const Ending& ending : endings) {
        SCOPED_TRACE(ending.message);
        Mouse(WM_MOUSEMOVE, 10, 100);  // off the element first, so the host sets the tip anew
        Mouse(WM_MOUSEMOVE, 50, 40);
        Wait(STipWnd::kShowDelayMs);
        ASSERT_TRUE(tip->IsShown());
        Mouse(ending.message, ending.x, ending.y);
        EXPECT_FALSE(tip->IsShown());
        Wait(STipWnd::kShowDelayMs);
        EXPECT_FALSE(tip->IsShown());
    }
}

TEST_F(KitTooltip, StaysOnTheMonitorAndWrapsLongTexts) {
    Mouse(WM_MOUSEMOVE, 50, 40);
    Wait(STipWnd::kShowDelayMs);
    ASSERT_TRUE(tip->IsShown());
    const int one_line = TipRect().bottom - TipRect().top;

    host.FindChildByName(L"long")->SetToolTipText(
        L"A tip with many words that goes on and on, well past the widest line a tooltip may have, so that "
        L"it has to wrap onto further lines to be read at all");
    // The element's right end is at the monitor's edge, the pointer near the monitor's bottom.
    ::SetWindowPos(host.GetHwnd(), nullptr, 500, 520, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    Mouse(WM_MOUSEMOVE, 290, 50);
    Wait(STipWnd::kShowDelayMs);
    ASSERT_TRUE(tip->IsShown());
    const RECT shown = TipRect();
    EXPECT_EQ(shown.right, 800);
    EXPECT_LE(shown.right - shown.left, STipWnd::kMaxTextWidth + 2 * (STipWnd::kPadding + 1));
    EXPECT_GT(shown.bottom - shown.top, one_line);
    EXPECT_EQ(shown.bottom, 570);  // above the pointer rather than off the monitor
}

}  // namespace
}  // namespace SOUI
