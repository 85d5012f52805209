/*
 * Shows message dialogs on a real X display and checks the pixels and rectangles they produce.
 * Each test gives the dialog an on_run callback, which runs within DoModal while the dialog is up:
 * it pumps messages until a capture shows the expected colour, records pictures and geometry, then
 * ends the dialog with IDOK. The recorded values are compared after DoModal returns. Without a
 * display the tests skip themselves.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "platform/soui/host_wnd.h"
#include "platform/soui/scroll_view.h"
#include "platform/win32/monitor.h"
#include "platform/win32/display/display_fixture.h"
#include "testing/window_pixels.h"
#include "testing/x_desktop.h"
#include "ui/framework/message_dialog.h"
#include "ui/framework/testing/framework_app.h"

namespace SOUI {
namespace {

using velmora::testing::CaptureWindow;
using velmora::testing::Pixels;
using velmora::testing::XDesktop;
using velmora::win32::HasDisplay;
using velmora::win32::NativeWindowId;
using velmora::win32::testing::PumpUntil;

// A stand-in for the main window: a title bar, a tab row and a drawing area.
constexpr char kMain[] = R"(<SOUI title="Velmora" size="900,560"><root layout="vbox" colorBkgnd="#f4f6f9">
    <window width="-2" height="44" colorBkgnd="#2b3a55" padding="16,0,16,0" layout="hbox">
      <text text="Velmora 图纸查看器" colorText="#ffffff" font="size:15,bold:1" layout_gravity="center"/>
    </window>
    <window width="-2" height="34" colorBkgnd="#e3e8f0" padding="12,0,12,0" layout="hbox" interval="4">
      <text text="一层平面图.dwg" colorText="#1a1a1a" layout_gravity="center"/>
      <text text="  结构详图.dxf" colorText="#555555" layout_gravity="center"/>
    </window>
    <window width="-2" weight="1" colorBkgnd="#1e1e1e" padding="40,40,40,40">
      <window pos="60,60,@420,@260" colorBkgnd="#1e1e1e" round="2">
        <window pos="0,0,-0,@2" colorBkgnd="#f0c419"/>
        <window pos="0,0,@2,-0" colorBkgnd="#f0c419"/>
        <window pos="0,-2,-0,-0" colorBkgnd="#4fc1e9"/>
        <window pos="-2,0,-0,-0" colorBkgnd="#4fc1e9"/>
      </window>
    </window>
  </root></SOUI>)";

Pixels Capture(HWND hwnd) { return CaptureWindow(NativeWindowId(hwnd)); }

CRect ScreenRectOf(HWND hwnd) {
    RECT r;
    GetWindowRect(hwnd, &r);
    return CRect(r);
}

TEST(MessageDialogOnTheDesktop, ShowsItsChineseTextOverAMaskedMainWindow) {
    XDesktop desktop;
    if (!HasDisplay() || !desktop.connected()) GTEST_SKIP() << "needs a desktop (run under xvfb-run)";
    testing::ResourceFiles files;
    files.Add("LAYOUT", "main", kMain);
    testing::FrameworkApp app(files);
    ASSERT_TRUE(app.ok) << ToUtf8(app.kit.app.LastError());

    SHostWnd main(L"LAYOUT:main");
    ASSERT_TRUE(main.Create(nullptr, WS_POPUP | WS_VISIBLE, 0, 60, 40, 0, 0)) << ToUtf8(app.kit.app.LastError());
    UiRegistry::Instance().AddOwnerWindow(main.GetHwnd(), true);
    UiRegistry::Instance().SetMainWnd(main.GetHwnd());
    // Filled by the wait below: each pass captures again, so the picture that passes the colour
    // test is the one kept. At 450,20 it must be 0xFF2B3A55, the title bar's #2b3a55 with full
    // alpha.
    Pixels plain;
    // Painted once the title bar shows its colour.
    ASSERT_TRUE(
        PumpUntil([&] { return !(plain = Capture(main.GetHwnd())).empty() && plain.At(450, 20) == 0xFF2B3A55u; }));

    testing::Scripted<SDlgTipChina> dialog(L"提示", L"确定", L"取消");
    dialog.AddLine(L"当前图纸已被修改，是否保存对“一层平面图.dwg”的更改？");
    dialog.AddLine(L"不保存将丢失所有未保存的标注。");
    Pixels shown, mask;
    CRect main_rect, mask_rect, dialog_rect;
    dialog.on_run = [&](testing::Scripted<SDlgTipChina>& d) {
        const HWND mask_hwnd = d.GetMaskWindow()->SHostWnd::GetHwnd();
        // Both windows are captured again on each pass, since either may still be unpainted, and
        // both pictures must qualify in the same pass.
        EXPECT_TRUE(PumpUntil([&] {
            shown = Capture(d.GetHwnd());
            mask = Capture(mask_hwnd);
            // The dialog's white card and the mask's shade are drawn.
            return !shown.empty() && !mask.empty() && shown.At(shown.width / 2, 60) == 0xFFFFFFFFu &&
                   Pixels::Alpha(mask.At(mask.width / 2, mask.height / 2)) > 0;
        }));
        // Read before EndDialog, while the windows behind the handles still exist.
        main_rect = ScreenRectOf(main.GetHwnd());
        mask_rect = ScreenRectOf(mask_hwnd);
        dialog_rect = ScreenRectOf(d.GetHwnd());
        d.EndDialog(IDOK);
    };
    EXPECT_EQ(dialog.DoModal(main.GetHwnd()), IDOK);
    ASSERT_FALSE(shown.empty());

    // What a compositing desktop shows: the main window as it painted itself (the test's X
    // server keeps no pixels of covered windows), the translucent mask, the dialog.
    Pixels backdrop{1020, 640, std::vector<std::uint32_t>(1020 * 640, 0xFFD8DCE2)};
    // Laid from the bottom up at screen positions, each result being the backdrop of the next, so
    // the mask shades the main window but not the dialog. The backdrop leaves room around the 900
    // by 560 window at 60,40: 60 + 900 + 60 = 1020 and 40 + 560 + 40 = 640.
    Pixels screen = plain.Over(backdrop, main_rect.left, main_rect.top);
    screen = mask.Over(screen, mask_rect.left, mask_rect.top);
    screen = shown.Over(screen, dialog_rect.left, dialog_rect.top);

    // Centred on the mask, which covers the main window; the main window shows darker through it.
    EXPECT_NEAR((dialog_rect.left + dialog_rect.right) / 2, (main_rect.left + main_rect.right) / 2, 1);
    // Halving whole numbers can lose half a pixel, so a difference of 1 is accepted: edges 60 and
    // 961 give 510, not 510.5.
    EXPECT_NEAR((dialog_rect.top + dialog_rect.bottom) / 2, (main_rect.top + main_rect.bottom) / 2, 1);
    const int x = main_rect.left + 450, y = main_rect.top + 20;  // the title bar, outside the dialog
    // The plain title bar sums to 43 + 58 + 85 = 186, so the masked pixel has to stay below that.
    EXPECT_LT(Pixels::Red(screen.At(x, y)) + Pixels::Green(screen.At(x, y)) + Pixels::Blue(screen.At(x, y)),
              Pixels::Red(plain.At(450, 20)) + Pixels::Green(plain.At(450, 20)) + Pixels::Blue(plain.At(450, 20)));
    // DoModal has returned, so the owner must take input again.
    EXPECT_TRUE(IsWindowEnabled(main.GetHwnd()));

    if (const char* folder = std::getenv("VELMORA_SCREENSHOT_DIR")) {
        EXPECT_TRUE(screen.SavePng(std::string(folder) + "/ui-message-dialog.png"));
    }
    // The registry outlives main, so its handle is taken out before the window goes.
    UiRegistry::Instance().RemoveOwnerWindow(main.GetHwnd());
    UiRegistry::Instance().SetMainWnd(nullptr);
}

TEST(MessageDialogOnTheDesktop, LinesTallerThanTheScreenScrollUnderTheWheel) {
    XDesktop desktop;
    if (!HasDisplay() || !desktop.connected()) GTEST_SKIP() << "needs a desktop (run under xvfb-run)";
    testing::FrameworkApp app({});
    ASSERT_TRUE(app.ok) << ToUtf8(app.kit.app.LastError());

    testing::Scripted<SDlgTipChina> dialog(L"转换结果", L"确定", L"");
    for (int i = 1; i <= 80; ++i)
        dialog.AddLine(L"第 " + std::to_wstring(i) + L" 个文件“结构详图-" + std::to_wstring(i) +
                       L".dwg”转换失败：字体缺失");
    Pixels top, scrolled;
    bool bar = false;
    int position = 0;
    CRect dialog_rect;
    RECT work{};
    dialog.on_run = [&](testing::Scripted<SDlgTipChina>& d) {
        auto* box = static_cast<SScrollView*>(d.FindChildByName(L"wnd_tip"));
        bar = box->HasScrollBar(true);
        dialog_rect = ScreenRectOf(d.GetHwnd());
        MONITORINFO monitor;
        GetMonitorInfoW(MonitorFromRect(&dialog_rect, MONITOR_DEFAULTTONEAREST), &monitor);
        work = monitor.rcWork;
        // painted once the card is white
        EXPECT_TRUE(PumpUntil(
            [&] { return !(top = Capture(d.GetHwnd())).empty() && top.At(top.width / 2, 60) == 0xFFFFFFFFu; }));
        const CRect lines = box->GetWindowRect();
        POINT at{lines.left + 40, lines.top + 40};
        // WM_MOUSEWHEEL carries screen coordinates, so the point 40 pixels inside the line area is
        // converted from the dialog's client coordinates.
        ClientToScreen(d.GetHwnd(), &at);
        // One wheel notch is 120 and a negative value scrolls down, so this is five notches, -600,
        // passed in the high word of wParam.
        SendMessageW(d.GetHwnd(), WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<WORD>(-120 * 5)), MAKELPARAM(at.x, at.y));
        // SendMessageW returns after the message is handled, so the new position can be read at
        // once; the picture may follow only with a later paint, hence the wait below.
        position = box->GetScrollPos(true);
        EXPECT_TRUE(PumpUntil([&] { return !(scrolled = Capture(d.GetHwnd())).empty() && scrolled.argb != top.argb; }));
        d.EndDialog(IDOK);
    };
    EXPECT_EQ(dialog.DoModal(nullptr), IDOK);
    EXPECT_TRUE(bar);
    EXPECT_GT(position, 0);
    // However many lines there are, the dialog must fit the work area, and the surplus is left to
    // the scroll bar.
    EXPECT_LE(dialog_rect.Height(), work.bottom - work.top);
    ASSERT_FALSE(scrolled.empty());
    if (const char* folder = std::getenv("VELMORA_SCREENSHOT_DIR")) {
        EXPECT_TRUE(top.SavePng(std::string(folder) + "/ui-message-dialog-scroll-top.png"));
        EXPECT_TRUE(scrolled.SavePng(std::string(folder) + "/ui-message-dialog-scrolled.png"));
    }
}

}  // namespace
}  // namespace SOUI
