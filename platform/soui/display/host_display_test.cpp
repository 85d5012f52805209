/*
 * Checks on a real desktop that a translucent host window shows what the kit renders, and that a
 * tooltip appears where the pointer rests. Both tests build their layouts from strings, create a
 * pop-up window and then poll, because the desktop shows changes some time after the call that
 * made them. The first compares captured pixels with an off-screen rendering. The second moves the
 * desktop's pointer and runs a message loop of its own, so that the tooltip can filter the
 * messages.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <functional>

#include "platform/soui/host_wnd.h"
#include "platform/soui/message_loop.h"
#include "platform/soui/tip_window.h"
#include "platform/soui/testing/kit_fixture.h"
#include "platform/win32/display/display_fixture.h"
#include "platform/win32/message_clock.h"
#include "testing/window_pixels.h"

namespace SOUI {
namespace {

using velmora::testing::CaptureWindow;
using velmora::testing::Pixels;
using velmora::testing::XDesktop;
using velmora::win32::HasDisplay;
using velmora::win32::NativeWindowId;
using velmora::win32::testing::PumpUntil;

// A translucent card with a shadow and rounded corners: a title in Chinese and Latin, a
// nine-grid panel, and a row included from a second layout.
constexpr char kCard[] = R"(<SOUI title="kit" size="360,220" translucent="1"><root skin="shadow" padding="7">
    <window name="card" width="-2" height="-2" colorBkgnd="#ffffff" round="10" layout="vbox" padding="12" interval="8">
      <window name="title" width="-2" text="图纸查看器 Drawing viewer" font="size:18,bold:1" colorText="#1a1a1a"/>
      <window name="panel" width="-2" height="70" skin="panel" padding="12" layout="vbox">
        <window width="-2" text="中文与 Latin 混排的说明文字" colorText="#ffffff" font="size:14"/>
        <window width="-2" text="A long line that does not fit in the panel is shortened at its end" colorText="#dde6ff" dotted="1"/>
      </window>
      <include src="LAYOUT:row"/>
    </window>
  </root></SOUI>)";

// The card layout pulls this in through LAYOUT:row, so the resource must be added under the name
// row. Its two buttons have equal weights and share the row's width.
constexpr char kRow[] = R"(<include>
    <window width="-2" height="40" layout="hbox" interval="8">
      <window weight="1" height="-2" colorBkgnd="#e8f0fe" round="6" text="确定" align="center" valign="middle"/>
      <window weight="1" height="-2" colorBkgnd="#fce8e6" round="6" text="Cancel" align="center" valign="middle"/>
    </window>
  </include>)";

// 12×12 blue panel picture with darker 4-pixel rounded corners for the nine-grid.
std::string PanelPng() {
    // The darker blue fills the picture, then the lighter square from 2 to 10 leaves a 2-pixel
    // dark edge. That edge lies inside the 4-pixel margin of the panel skin, so stretching the
    // middle does not thicken it.
    return testing::MakePng(12, 12, [](cairo_t* cr) {
        cairo_set_source_rgb(cr, 0.10, 0.30, 0.70);
        cairo_paint(cr);
        cairo_set_source_rgb(cr, 0.20, 0.45, 0.90);
        cairo_rectangle(cr, 2, 2, 8, 8);
        cairo_fill(cr);
    });
}

TEST(KitOnTheDesktop, AHostWindowShowsWhatTheKitDraws) {
    XDesktop desktop;
    if (!HasDisplay() || !desktop.connected()) GTEST_SKIP() << "needs a desktop (run under xvfb-run)";
    testing::ResourceFiles files;
    files.Add("LAYOUT", "card", kCard);
    files.Add("LAYOUT", "row", kRow);
    files.Add("PNG", "panel", PanelPng());
    // The skin names shadow and panel are the ones the card layout refers to. The panel skin in
    // turn takes its picture from the PNG resource added above.
    files.Add("UIDEF", "init", R"(<uidef><font size="13"/><skin>
        <shadow name="shadow" size="7" color="#00000060" cornerSize="10"/>
        <imgframe name="panel" src="panel" margin="4,4,4,4"/>
      </skin></uidef>)");
    // The resources are complete before the application is built from them.
    testing::KitApp kit(files, L"UIDEF:init");
    ASSERT_TRUE(kit.ok) << ToUtf8(kit.app.LastError());

    SHostWnd host(L"LAYOUT:card");
    ASSERT_TRUE(host.Create(nullptr, WS_POPUP | WS_VISIBLE, 0, 120, 100, 0, 0)) << ToUtf8(kit.app.LastError());
    const unsigned long xid = NativeWindowId(host.GetHwnd());
    ASSERT_NE(xid, 0u);

    // The size matches the one in the card layout; the window was created with 0 by 0 and has to
    // take its size from there. Nothing in this window changes, so one rendering serves all polls.
    SOffscreen expected(360, 220);
    host.RenderTo(expected.target(), CRect(0, 0, 360, 220));
    Pixels shown;
    auto matches = [&] {
        shown = CaptureWindow(xid);
        if (shown.width != 360 || shown.height != 220) return false;
        int off = 0;
        for (int y = 0; y < 220; ++y) {
            for (int x = 0; x < 360; ++x) {
                const std::uint32_t a = shown.At(x, y), b = expected.Pixel(x, y);
                for (int shift = 0; shift < 32; shift += 8) {
                    if (std::abs(static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF)) > 2) {
                        ++off;
                        // Leaves the channel loop, so a pixel with several wrong channels counts
                        // once.
                        break;
                    }
                }
            }
        }
        return off == 0;
    };
    EXPECT_TRUE(PumpUntil(matches)) << "the window does not show the kit's drawing";
    EXPECT_EQ(Pixels::Alpha(shown.At(0, 0)), 0);    // outside the shadow's rounded corner
    // The card starts at 7, below the shadow, and its content at 7 + 12 = 19, so row 12 is plain
    // card without text.
    EXPECT_EQ(shown.At(180, 12), 0xFFFFFFFFu);      // the white card
    // Row 3 lies in the 7-pixel band above the card, where the shadow must be partly transparent:
    // neither missing nor solid.
    EXPECT_NE(Pixels::Alpha(shown.At(180, 3)), 0);  // the shadow band
    EXPECT_LT(Pixels::Alpha(shown.At(180, 3)), 255);

    if (const char* folder = std::getenv("VELMORA_SCREENSHOT_DIR")) {
        // The opaque grey backdrop leaves 20 pixels on every side, 360 + 2 × 20 by 220 + 2 × 20,
        // so the translucent shadow can be seen in the saved picture.
        Pixels backdrop{400, 260, std::vector<std::uint32_t>(400 * 260, 0xFFD8DCE2)};
        shown.Over(backdrop, 20, 20).SavePng(std::string(folder) + "/soui-host.png");
    }
}

TEST(KitOnTheDesktop, TheTooltipAppearsBelowTheRestingPointerAboveTheHost) {
    XDesktop desktop;
    if (!HasDisplay() || !desktop.connected()) GTEST_SKIP() << "needs a desktop (run under xvfb-run)";
    testing::ResourceFiles files;
    files.Add("LAYOUT", "main", R"(<SOUI size="300,160"><root colorBkgnd="#dde4ee">
        <window name="open" pos="20,20,220,60" colorBkgnd="#1a73e8" round="6" text="打开图纸 Open" colorText="#ffffff"
                align="center" valign="middle" tip="打开一个或多个图纸文件 Opens one or more drawings"/>
      </root></SOUI>)");
    testing::KitApp kit(files);
    SHostWnd host(L"main");
    ASSERT_TRUE(host.Create(nullptr, WS_POPUP | WS_VISIBLE, 0, 120, 100, 0, 0)) << ToUtf8(kit.app.LastError());
    // The host hands out its tooltip through a more general type; the cast gives access to the
    // window and its shown state.
    auto* tip = dynamic_cast<STipWnd*>(host.GetToolTip());
    ASSERT_NE(tip, nullptr);
    const unsigned long host_xid = NativeWindowId(host.GetHwnd());
    // The pointer may only move once the desktop has the window at its full width, or it could
    // come to rest over nothing.
    ASSERT_TRUE(PumpUntil([&] { return desktop.Geometry(host_xid).width == 300; }));

    // The program's loop: the tooltip sees each message as a filter first.
    auto pump_until = [&](const std::function<bool()>& done) {
        // GetMessageW blocks while the queue is empty. The 20 ms timer keeps waking it, so that
        // done() and the 5 second limit are checked even when nothing else happens.
        const UINT_PTR tick = SetTimer(nullptr, 0, 20, nullptr);
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        MSG msg;
        while (!done() && std::chrono::steady_clock::now() < deadline && GetMessageW(&msg, nullptr, 0, 0)) {
            // A message the filters consume must not be dispatched as well.
            if (kit.app.GetMsgLoop().PreTranslateMessage(&msg)) continue;
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
        KillTimer(nullptr, tick);
        // Asks once more, so a condition that came true with the last message still counts after
        // the deadline.
        return done();
    };
    // With the window at (120, 100) this is (80, 40) inside it, within the button's 20 to 220 by
    // 20 to 60.
    desktop.MovePointer(200, 140);
    ASSERT_TRUE(pump_until([&] { return host.GetHoverElement() == host.FindChildByName(L"open"); }));
    // The show delay runs on the program's clock: nothing shows before the pointer has rested.
    EXPECT_FALSE(tip->IsShown());
    ASSERT_TRUE(pump_until([&] { return tip->IsShown(); }));

    const unsigned long tip_xid = NativeWindowId(tip->GetHwnd());
    ASSERT_NE(tip_xid, 0u);
    Pixels shown;
    // Captures the screen and not the tip's own window, so a tip hidden behind the host would
    // fail. A width under 20 means that the tip does not have its real size yet.
    ASSERT_TRUE(pump_until([&] {
        const auto where = desktop.Geometry(tip_xid);
        if (where.width < 20) return false;
        shown = velmora::testing::CaptureScreen(where.x, where.y, where.width, where.height);
        // The corner pixel belongs to the grey border, and the one 3 pixels in at half height to
        // the white ground left of the text.
        return shown.At(0, 0) == 0xFF999999u && shown.At(3, where.height / 2) == 0xFFFFFFFFu;
    })) << "the tip is not drawn on the screen";
    const auto where = desktop.Geometry(tip_xid);
    EXPECT_EQ(where.x, 200);
    EXPECT_EQ(where.y, 140 + STipWnd::kBelowPointer);
    // Border and ground are grey and white, so a pure black pixel can only come from the text.
    EXPECT_TRUE(std::any_of(shown.argb.begin(), shown.argb.end(), [](std::uint32_t p) { return p == 0xFF000000u; }))
        << "no text";
    // The region starts 20 pixels left of and above the host and ends 20 below it, which leaves
    // room for the tip.
    if (const char* folder = std::getenv("VELMORA_SCREENSHOT_DIR"))
        velmora::testing::CaptureScreen(100, 80, 520, 200).SavePng(std::string(folder) + "/kit-tooltip.png");
}

}  // namespace
}  // namespace SOUI
