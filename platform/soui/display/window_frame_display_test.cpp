// A borderless window on the desktop as the user handles it: resized by a corner and an edge,
// moved and maximised by its caption, its pages switched by their tab headers.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <string>

#include "platform/soui/host_wnd.h"
#include "platform/soui/tab_ctrl.h"
#include "platform/soui/testing/kit_fixture.h"
#include "platform/win32/display/display_fixture.h"
#include "testing/window_pixels.h"

namespace SOUI {
namespace {

using velmora::testing::CaptureWindow;
using velmora::testing::Pixels;
using velmora::testing::XDesktop;
using velmora::win32::HasDisplay;
using velmora::win32::NativeWindowId;
using velmora::win32::testing::PumpUntil;

// X numbers the left pointer button 1.
constexpr int kLeftButton = 1;

// The tests below depend on these numbers: the minimum width 300, the caption height 36, the tab
// header size and gap, and the colours of the caption, the corner mark and the bar on the second
// page. Changing one here means changing the coordinates there.
constexpr char kFrame[] = R"(<SOUI title="frame" size="360,240" minsize="300,200" resize="1"><root colorBkgnd="#f4f6f9">
    <caption name="caption" pos="0,0,-0,36" colorBkgnd="#2b5797">
      <window pos="12,0,@200,-0" text="图纸查看器 Viewer" colorText="#ffffff" font="size:14" valign="middle"/>
    </caption>
    <tabctrl name="tabs" pos="10,46,-10,-10" tabSize="96,32" tabInterval="4" colorBkgnd="#ffffff" font="size:13" colorText="#333333">
      <page title="常规设置" name="general" padding="16">
        <window pos="16,16,-16,@28" text="文件关联：打开图纸时使用本程序" colorText="#1a1a1a"/>
        <window pos="16,52,@120,@32" colorBkgnd="#1a73e8" round="4" text="确定" colorText="#ffffff" align="center" valign="middle"/>
      </page>
      <page title="标注设置" name="dimension">
        <window pos="16,16,-16,@28" text="当前标注比例 1:100" colorText="#1a1a1a"/>
        <window pos="16,52,-16,@4" colorBkgnd="#f2994a"/>
      </page>
    </tabctrl>
    <window name="corner_mark" pos="-14,-14,-4,-4" colorBkgnd="#2b5797"/>
  </root></SOUI>)";

// Owns a desktop connection, an application with the frame layout and a host that is not created
// yet. The tests steer the real pointer through the desktop and wait with PumpUntil() for the
// window to react.
class FrameOnTheDesktop : public ::testing::Test {
protected:
    FrameOnTheDesktop() : kit(Files()) {}
    // Static because the constructor calls it while the members are still being built.
    static testing::ResourceFiles Files() {
        testing::ResourceFiles files;
        files.Add("LAYOUT", "frame", kFrame);
        return files;
    }
    // In screen coordinates, the same ones the pointer moves in.
    RECT WindowRect() {
        RECT rect;
        GetWindowRect(host.GetHwnd(), &rect);
        return rect;
    }
    // Presses at a point of the screen, moves the pointer by (dx, dy) in steps, and lets go.
    void Drag(int x, int y, int dx, int dy) {
        desktop.MovePointer(x, y);
        // The press must not go out before the pointer has arrived, or it would land at the old
        // place. A wait that times out is not reported here; the caller's check on the window then
        // fails.
        PumpUntil([&] {
            POINT at;
            GetCursorPos(&at);
            return at.x == x && at.y == y;
        });
        desktop.Button(kLeftButton, true);
        // Waits until this thread has seen the press, so the moves that follow count as a drag.
        PumpUntil([] { return GetKeyState(VK_LBUTTON) < 0; });
        for (int step = 1; step <= 4; ++step) {
            // Multiplies before dividing, so the last step lands exactly on the target: a dx of 80
            // gives 20, 40, 60, 80.
            desktop.MovePointer(x + dx * step / 4, y + dy * step / 4);
            PumpAWhile();
        }
        desktop.Button(kLeftButton, false);
        PumpUntil([] { return GetKeyState(VK_LBUTTON) >= 0; });
    }
    // Lets the desktop's events of a pointer move arrive.
    static void PumpAWhile() {
        const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(60);
        // Waits by pumping and not by sleeping, so the window handles the moves while the 60 ms
        // pass.
        PumpUntil([&] { return std::chrono::steady_clock::now() >= until; });
    }
    void Save(const Pixels& shown, const std::string& name) {
        if (const char* folder = std::getenv("VELMORA_SCREENSHOT_DIR")) shown.SavePng(std::string(folder) + "/" + name);
    }

    // Members are destroyed in reverse order, so the host goes first, while the application it
    // uses still exists.
    XDesktop desktop;
    testing::KitApp kit;
    SHostWnd host{L"LAYOUT:frame"};
};

TEST_F(FrameOnTheDesktop, TheUserResizesItByACornerAndAnEdgeAndMovesAndMaximisesItByTheCaption) {
    if (!HasDisplay() || !desktop.connected()) GTEST_SKIP() << "needs a desktop (run under xvfb-run)";
    ASSERT_TRUE(host.Create(nullptr, WS_POPUP | WS_VISIBLE, 0, 100, 100, 0, 0)) << ToUtf8(kit.app.LastError());
    const unsigned long xid = NativeWindowId(host.GetHwnd());
    ASSERT_NE(xid, 0u);
    ASSERT_TRUE(PumpUntil([&] { return desktop.Geometry(xid).width == 360; }));

    // The bottom-right corner, 80 to the right and 60 down.
    Drag(100 + 358, 100 + 238, 80, 60);
    // The drag began 2 pixels inside the corner of the 360 × 240 window. The size must grow to 360
    // + 80 by 240 + 60 with the top-left corner staying put, and the desktop's own window must
    // follow.
    EXPECT_TRUE(PumpUntil([&] {
        const RECT r = WindowRect();
        return r.left == 100 && r.top == 100 && r.right - r.left == 440 && r.bottom - r.top == 300 &&
               desktop.Geometry(xid).width == 440;
    })) << WindowRect().right - WindowRect().left << "x" << WindowRect().bottom - WindowRect().top;
    // The layout follows: the corner mark sits in the new corner.
    Pixels shown;
    EXPECT_TRUE(PumpUntil([&] {
        shown = CaptureWindow(xid);
        // The mark covers 14 to 4 pixels from the right and bottom edges, so 8 from each is inside
        // it: (432, 292) in the new size.
        return shown.width == 440 && shown.At(440 - 8, 300 - 8) == 0xFF2B5797u;
    }));
    Save(shown, "soui-frame-resized.png");

    // The left edge, 200 to the right: the window narrows, never below its minimum width.
    Drag(100 + 1, 100 + 150, 200, 0);
    // The drag asks for 440 - 200 = 240, below the minimum, so the width has to stop at 300. The
    // left edge must have moved right, and the desktop must agree on where it is.
    EXPECT_TRUE(PumpUntil([&] {
        const RECT r = WindowRect();
        return r.left > 100 && r.right - r.left == 300 && desktop.Geometry(xid).width == 300 &&
               desktop.Geometry(xid).x == r.left;
    })) << WindowRect().left << ".." << WindowRect().right;

    // The caption moves it.
    const RECT before = WindowRect();
    // 18 is half the caption's height, and 250 lies to the right of the title, which ends at 12 +
    // 200 = 212, yet well away from the right edge of the 300-pixel window.
    Drag(before.left + 250, before.top + 18, -60, 40);
    EXPECT_TRUE(PumpUntil([&] {
        const RECT r = WindowRect();
        return r.left == before.left - 60 && r.top == before.top + 40 && r.right - r.left == 300;
    })) << before.left << "," << before.top << " -> " << WindowRect().left << "," << WindowRect().top;

    // A double-click on the caption maximises, a second one restores.
    const RECT placed = WindowRect();
    desktop.MovePointer(placed.left + 250, placed.top + 18);
    // Two clicks at the same place in quick succession make the double-click, so nothing may wait
    // between them.
    desktop.Click(kLeftButton);
    desktop.Click(kLeftButton);
    EXPECT_TRUE(PumpUntil([&] { return IsZoomed(host.GetHwnd()) != FALSE; }));
    // The release of the first double-click must be handled before the next one begins.
    PumpUntil([] { return GetKeyState(VK_LBUTTON) >= 0; });
    // The maximised window has a new origin, so the caption's point is worked out again and not
    // taken from the old rectangle.
    POINT caption{WindowRect().left + 250, WindowRect().top + 18};
    desktop.MovePointer(caption.x, caption.y);
    desktop.Click(kLeftButton);
    desktop.Click(kLeftButton);
    EXPECT_TRUE(PumpUntil([&] {
        const RECT r = WindowRect();
        // Restoring must bring back the width from before, not merely end the maximised state.
        return !IsZoomed(host.GetHwnd()) && r.right - r.left == 300;
    }));
}

TEST_F(FrameOnTheDesktop, ATabHeaderClickShowsItsPage) {
    if (!HasDisplay() || !desktop.connected()) GTEST_SKIP() << "needs a desktop (run under xvfb-run)";
    // Each scale gets a window of its own, which is gone before the next one is created. The
    // fixture's host stays uncreated in this test.
    for (const int scale : {100, 200}) {
        SCOPED_TRACE(scale);
        SHostWnd window(L"LAYOUT:frame");
        ASSERT_TRUE(window.Create(nullptr, WS_POPUP | WS_VISIBLE, 0, 100, 100, 0, 0));
        // The scale is set first, then the window is given the matching size: 360 × 240 at 100,
        // 720 × 480 at 200. The position stays at (100, 100), which the click below counts on.
        window.SetHostScale(scale);
        SetWindowPos(window.GetHwnd(), nullptr, 0, 0, 360 * scale / 100, 240 * scale / 100,
                     SWP_NOMOVE | SWP_NOZORDER);
        const unsigned long xid = NativeWindowId(window.GetHwnd());
        auto* tabs = window.FindChildByName2<STabCtrl>(L"tabs");
        ASSERT_NE(tabs, nullptr);
        const int width = 360 * scale / 100;
        ASSERT_TRUE(PumpUntil([&] { return desktop.Geometry(xid).width == width; }));
        Pixels first;
        EXPECT_TRUE(PumpUntil([&] {
            first = CaptureWindow(xid);
            // (4, 4) is in the caption to the left of its title at both scales, so text cannot
            // disturb the colour.
            return first.width == width && first.At(4, 4) == 0xFF2B5797u;  // painted: the caption shows
        }));
        Save(first, "soui-tabs-general-" + std::to_string(scale) + ".png");

        // The second header: 10 + 96 + 4 + 48 dp from the left, in the header row.
        const int x = 100 + (10 + 96 + 4 + 48) * scale / 100, y = 100 + (46 + 16) * scale / 100;
        // 46 + 16 is the middle of the 32-high header row and 48 half a header's width. That makes
        // (258, 162) on the screen at 100 and (416, 224) at 200.
        desktop.MovePointer(x, y);
        desktop.Click(kLeftButton);
        EXPECT_TRUE(PumpUntil([&] { return tabs->GetCurSel() == 1; }));
        Pixels second;
        // The orange bar of the second page shows.
        EXPECT_TRUE(PumpUntil([&] {
            second = CaptureWindow(xid);
            // The page starts below the header at 46 + 32, and 54 is the middle of the bar, which
            // runs from 52 to 56. The row is 132 at 100 and 264 at 200.
            return second.width == width && second.At(width / 2, (46 + 32 + 54) * scale / 100) == 0xFFF2994Au;
        }));
        Save(second, "soui-tabs-dimension-" + std::to_string(scale) + ".png");
    }
}

}  // namespace
}  // namespace SOUI
