#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <algorithm>
#include <cmath>
#include <atomic>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <future>
#include <thread>
#include <memory>
#include <numbers>

#include "platform/win32/display/display_fixture.h"
#include "platform/win32/monitor.h"
#include "platform/win32/wide_text.h"
#include "testing/child_process.h"
#include "testing/window_pixels.h"

namespace velmora::win32::testing {
namespace {

using velmora::testing::CaptureScreen;
using velmora::testing::CaptureWindow;
using velmora::testing::Pixels;
using velmora::testing::ScreenRect;
using velmora::testing::XDesktop;

constexpr DWORD kPopup = WS_POPUP | WS_VISIBLE;

// What the program measures before its first window is the desktop's screen, not a default (the
// main window is centred from it), and joining the desktop loads no GL driver: windows are drawn
// with cairo. ctest runs the case in a process of its own, so nothing joined the desktop before.
TEST(DesktopScreen, IsMeasuredBeforeTheFirstWindowWithoutLoadingAGlDriver) {
    XDesktop desktop;
    if (!std::getenv("DISPLAY") || !desktop.connected()) GTEST_SKIP() << "needs a desktop (run under xvfb-run)";
    const ScreenRect screen = desktop.Geometry(desktop.Root());
    ASSERT_GT(screen.width, 0);
    EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), screen.width);
    EXPECT_EQ(GetSystemMetrics(SM_CYSCREEN), screen.height);
    MONITORINFO monitor{};
    monitor.cbSize = sizeof monitor;
    ASSERT_TRUE(GetMonitorInfoW(MonitorFromPoint(POINT{0, 0}, MONITOR_DEFAULTTOPRIMARY), &monitor));
    EXPECT_EQ(monitor.rcMonitor.right - monitor.rcMonitor.left, screen.width);
    EXPECT_EQ(monitor.rcMonitor.bottom - monitor.rcMonitor.top, screen.height);

    ASSERT_TRUE(HasDisplay());
    std::ifstream maps("/proc/self/maps");
    const std::string mapped((std::istreambuf_iterator<char>(maps)), std::istreambuf_iterator<char>());
    for (const char* driver : {"libGLX_mesa", "libEGL_mesa", "swrast_dri"}) {
        EXPECT_EQ(mapped.find(driver), std::string::npos) << driver << " is loaded";
    }
}

class DesktopWindows : public ::testing::Test {
protected:
    void SetUp() override {
        if (!HasDisplay() || !desktop.connected()) GTEST_SKIP() << "needs a desktop (run under xvfb-run)";
    }

    bool ShownAt(const DesktopWindow& window, RECT rect) {
        return PumpUntil([&] {
            const ScreenRect shown = desktop.Geometry(window.xid());
            return shown.x == rect.left && shown.y == rect.top && shown.width == rect.right - rect.left &&
                   shown.height == rect.bottom - rect.top;
        });
    }

    XDesktop desktop;
};

TEST_F(DesktopWindows, WindowsAppearWhereTheyArePutAndReadTheirGeometryBackExactly) {
    DesktopWindow window(0, kPopup, RECT{100, 120, 400, 320}, 0xFF336699);
    ASSERT_NE(window.xid(), 0u);
    EXPECT_TRUE(ShownAt(window, RECT{100, 120, 400, 320}));

    ASSERT_TRUE(SetWindowPos(window.hwnd, nullptr, 250, 260, 320, 180, SWP_NOZORDER));
    EXPECT_TRUE(ShownAt(window, RECT{250, 260, 570, 440}));
    ASSERT_TRUE(MoveWindow(window.hwnd, 10, 20, 200, 150, TRUE));
    EXPECT_TRUE(ShownAt(window, RECT{10, 20, 210, 170}));
    RECT rect;
    GetWindowRect(window.hwnd, &rect);
    EXPECT_EQ(rect.left, 10);
    EXPECT_EQ(rect.bottom, 170);

    // What the window painted is what the screen shows.
    ASSERT_TRUE(PumpUntil([&] { return CaptureScreen(60, 60, 1, 1).At(0, 0) == 0xFF336699u; }));
}

// A drawing's name in another code page, its bytes kept as escapes in the wide text, shows in the
// title as the tab shows it: X takes a window's name only as valid UTF-8.
TEST_F(DesktopWindows, ATitleNamingAFileInAnotherCodePageShowsItReadably) {
    DesktopWindow window(0, WS_OVERLAPPEDWINDOW | WS_VISIBLE, RECT{100, 120, 400, 320}, 0xFF336699);
    const std::wstring title = Utf8ToWide("\xB2\xE2\xCA\xD4.dwg - Velmora");  // 测试 in code page 936
    ASSERT_TRUE(SetWindowTextW(window.hwnd, title.c_str()));
    EXPECT_TRUE(PumpUntil([&] { return desktop.ShownWindowTitled("测试.dwg - Velmora") != 0; }));
}

// Children paint into their top-level window's pixels: a parent repainting all of itself must
// leave a visible child's pixels alone, and paint there again once the child is hidden.
TEST_F(DesktopWindows, AParentPaintsAroundItsVisibleChildren) {
    DesktopWindow parent(0, kPopup, RECT{100, 100, 300, 250}, 0xFF2244CC);
    DesktopWindow child(0, WS_CHILD | WS_VISIBLE, RECT{20, 20, 120, 100}, 0xFFCC2222, parent.hwnd);
    auto at = [&](int x, int y) { return CaptureWindow(parent.xid()).At(x, y); };
    ASSERT_TRUE(PumpUntil([&] { return at(30, 30) == 0xFFCC2222u && at(5, 5) == 0xFF2244CCu; }));

    parent.painter = DesktopWindow::SolidPainter(0xFF22AA44);
    InvalidateRect(parent.hwnd, nullptr, TRUE);
    UpdateWindow(parent.hwnd);
    ASSERT_TRUE(PumpUntil([&] { return at(5, 5) == 0xFF22AA44u; }));
    EXPECT_EQ(at(30, 30), 0xFFCC2222u);
    EXPECT_EQ(at(119, 99), 0xFFCC2222u);
    EXPECT_EQ(at(120, 100), 0xFF22AA44u);

    ShowWindow(child.hwnd, SW_HIDE);
    InvalidateRect(parent.hwnd, nullptr, TRUE);
    UpdateWindow(parent.hwnd);
    EXPECT_TRUE(PumpUntil([&] { return at(30, 30) == 0xFF22AA44u; }));
}

TEST_F(DesktopWindows, TheMonitorIsTheDesktopsScreen) {
    const ScreenRect screen = desktop.Geometry(desktop.Root());
    MONITORINFO info;
    ASSERT_TRUE(GetMonitorInfoW(MonitorFromPoint(POINT{0, 0}, MONITOR_DEFAULTTONULL), &info));
    EXPECT_EQ(info.rcMonitor.right, screen.width);
    EXPECT_EQ(info.rcMonitor.bottom, screen.height);
    EXPECT_EQ(info.dwFlags, MONITORINFOF_PRIMARY);
    EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), screen.width);
}

TEST_F(DesktopWindows, TopmostToolWindowStaysAboveANormalWindowThatIsActivated) {
    DesktopWindow normal(0, WS_OVERLAPPEDWINDOW | WS_VISIBLE, RECT{50, 50, 350, 350}, 0xFFFFFFFF);
    DesktopWindow topmost(WS_EX_TOPMOST | WS_EX_TOOLWINDOW | WS_EX_NOACTIVATE, kPopup, RECT{100, 100, 200, 200},
                          0xFFCC0000);
    ASSERT_TRUE(ShownAt(topmost, RECT{100, 100, 200, 200}));
    SetForegroundWindow(normal.hwnd);
    BringWindowToTop(normal.hwnd);

    auto above = [&] {
        const auto order = desktop.StackingOrder();
        const auto low = std::find(order.begin(), order.end(), normal.xid());
        const auto high = std::find(order.begin(), order.end(), topmost.xid());
        return low != order.end() && high != order.end() && high > low;
    };
    EXPECT_TRUE(PumpUntil(above));
    EXPECT_TRUE(PumpUntil([] { return CaptureScreen(150, 150, 1, 1).At(0, 0) == 0xFFCC0000u; }));
    EXPECT_EQ(GetActiveWindow(), normal.hwnd);  // the no-activate window never took activation
}

// Runs the loop until neither the message queue nor the desktop has anything left; false while
// it is still busy after that many rounds (each round waits for every answer of the desktop).
bool Settles(int rounds) {
    for (int round = 0; round < rounds; ++round) {
        gdk_display_sync(gdk_display_get_default());
        bool busy = g_main_context_iteration(nullptr, FALSE);
        MSG msg;
        if (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
            busy = true;
        }
        if (!busy) return true;
    }
    return false;
}

// A tip shown without activation over its active owner, the pointer over both, and no window
// manager: the keyboard focus follows the pointer. The tip stays in front of its owner, and the
// program goes quiet: restacking under the pointer moved the focus, and each focus event
// restacked again, for ever, so the windows were never painted again.
TEST_F(DesktopWindows, AnOwnedTipStaysInFrontOfItsOwnerAndTheDesktopGoesQuietUnderThePointer) {
    DesktopWindow owner(0, WS_OVERLAPPEDWINDOW | WS_VISIBLE, RECT{50, 50, 450, 350}, 0xFFFFFFFF);
    DesktopWindow tip(0, WS_POPUP, RECT{150, 150, 250, 200}, 0xFFCC0000, owner.hwnd);
    ASSERT_TRUE(ShownAt(owner, RECT{50, 50, 450, 350}));
    desktop.MovePointer(200, 175);
    desktop.FocusWindow(desktop.Root());
    ShowWindow(tip.hwnd, SW_SHOWNOACTIVATE);
    ASSERT_TRUE(ShownAt(tip, RECT{150, 150, 250, 200}));
    SetForegroundWindow(owner.hwnd);
    desktop.FocusWindow(owner.xid());
    desktop.FocusWindow(desktop.Root());

    EXPECT_TRUE(Settles(2000));
    const auto order = desktop.StackingOrder();
    const auto low = std::find(order.begin(), order.end(), owner.xid());
    const auto high = std::find(order.begin(), order.end(), tip.xid());
    EXPECT_TRUE(low != order.end() && high != order.end() && high > low) << "the tip is behind its owner";
    EXPECT_EQ(CaptureScreen(200, 175, 1, 1).At(0, 0), 0xFFCC0000u);
}

TEST_F(DesktopWindows, UserClosingAWindowSendsCloseAndALateCloseReachesNothing) {
    auto popup = std::make_unique<DesktopWindow>(0, kPopup, RECT{300, 300, 400, 380}, 0xFF00AA00);
    const HWND closed = popup->hwnd;
    ASSERT_TRUE(ShownAt(*popup, RECT{300, 300, 400, 380}));
    const unsigned long xid = popup->xid();

    desktop.AskToClose(xid);
    ASSERT_TRUE(PumpUntil([&] { return !IsWindow(closed); }));
    EXPECT_TRUE(popup->Received(WM_CLOSE));
    EXPECT_TRUE(popup->Received(WM_NCDESTROY));
    EXPECT_TRUE(PumpUntil([&] { return desktop.Geometry(xid).width == 0; }));  // gone from the screen

    // A window made afterwards never answers to the closed one's handle.
    DesktopWindow next(0, kPopup, RECT{300, 300, 400, 380}, 0xFF00AA00);
    EXPECT_NE(next.hwnd, closed);
    EXPECT_FALSE(PostMessageW(closed, WM_CLOSE, 0, 0));
    next.handler = [](HWND, UINT message, WPARAM, LPARAM) -> std::optional<LRESULT> {
        if (message == WM_CLOSE) return 0;  // this one stays open
        return std::nullopt;
    };
    desktop.AskToClose(next.xid());
    ASSERT_TRUE(PumpUntil([&] { return next.Received(WM_CLOSE); }));
    EXPECT_EQ(std::count_if(next.messages.begin(), next.messages.end(),
                            [](const Recorded& m) { return m.message == WM_CLOSE; }),
              1);
    EXPECT_TRUE(IsWindow(next.hwnd));
}

TEST_F(DesktopWindows, LayeredWindowKeepsPerPixelAlphaTimesItsConstantAlphaAndFadesIn) {
    DesktopWindow below(0, kPopup, RECT{40, 40, 440, 300}, 0xFFFFFFFF);
    below.painter = [](cairo_t* cr) {
        cairo_set_source_rgb(cr, 1, 1, 1);
        cairo_paint(cr);
        cairo_set_source_rgb(cr, 0.1, 0.1, 0.1);
        cairo_select_font_face(cr, "sans-serif", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
        cairo_set_font_size(cr, 22);
        for (int line = 0; line < 8; ++line) {
            cairo_move_to(cr, 16, 36 + line * 28);
            cairo_show_text(cr, "A normal window below the popup");
        }
    };
    // Read before the popup covers it.
    Pixels under;
    ASSERT_TRUE(PumpUntil([&] {
        under = CaptureWindow(below.xid());
        return !under.empty() && Pixels::Red(under.At(0, 0)) == 255 &&
               std::any_of(under.argb.begin(), under.argb.end(), [](std::uint32_t p) { return Pixels::Red(p) < 64; });
    }));
    DesktopWindow popup(WS_EX_LAYERED | WS_EX_TOPMOST | WS_EX_TOOLWINDOW | WS_EX_NOACTIVATE, kPopup,
                        RECT{200, 150, 400, 270}, 0);
    popup.painter = [](cairo_t* cr) {
        cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
        cairo_set_source_rgba(cr, 0, 0, 0, 0);
        cairo_paint(cr);
        const double radius = 24;
        cairo_new_sub_path(cr);
        cairo_arc(cr, 200 - radius, radius, radius, -std::numbers::pi / 2, 0);
        cairo_arc(cr, 200 - radius, 120 - radius, radius, 0, std::numbers::pi / 2);
        cairo_arc(cr, radius, 120 - radius, radius, std::numbers::pi / 2, std::numbers::pi);
        cairo_arc(cr, radius, radius, radius, std::numbers::pi, 3 * std::numbers::pi / 2);
        cairo_close_path(cr);
        cairo_set_source_rgba(cr, 0.1, 0.3, 0.8, 0.8);
        cairo_fill(cr);
        cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
        cairo_set_source_rgba(cr, 1, 1, 1, 1);
        cairo_set_font_size(cr, 18);
        cairo_move_to(cr, 30, 66);
        cairo_show_text(cr, "Drawing saved");
    };
    ASSERT_TRUE(ShownAt(popup, RECT{200, 150, 400, 270}));

    // The test's X server has no compositor: the popup shows the window below through its
    // see-through parts itself, its blue (0.1, 0.3, 0.8) over the picture below at `cover`.
    auto shows = [&](int x, int y, double cover) {
        const std::uint32_t shown = CaptureWindow(popup.xid()).At(x, y);
        const std::uint32_t behind = under.At(x + 160, y + 110);
        auto channel = [&](int own, int below, int seen) {
            return std::abs(seen - (own * cover + below * (1 - cover))) <= 3;
        };
        return channel(26, Pixels::Red(behind), Pixels::Red(shown)) &&
               channel(77, Pixels::Green(behind), Pixels::Green(shown)) &&
               channel(204, Pixels::Blue(behind), Pixels::Blue(shown));
    };
    ASSERT_TRUE(PumpUntil([&] { return shows(100, 10, 0.8); }));
    EXPECT_TRUE(shows(1, 1, 0));  // the rounded corner lets the window below show through

    if (const char* folder = std::getenv("VELMORA_SCREENSHOT_DIR")) {
        CaptureWindow(popup.xid()).SavePng(std::string(folder) + "/translucent-popup.png");
    }

    ASSERT_TRUE(SetLayeredWindowAttributes(popup.hwnd, 0, 128, LWA_ALPHA));
    EXPECT_TRUE(PumpUntil([&] { return shows(100, 10, 0.8 * 128 / 255); }));
    EXPECT_TRUE(shows(1, 1, 0));
    EXPECT_FALSE(SetLayeredWindowAttributes(below.hwnd, 0, 128, LWA_ALPHA));  // not a layered window

    // A fade in starts the layered window's pixels transparent and ends at its own alpha; any
    // other window fades through the desktop's opacity of it (a compositor's business).
    const auto opacity = [&] { return desktop.CardinalProperty(below.xid(), "_NET_WM_WINDOW_OPACITY"); };
    EXPECT_EQ(opacity(), std::nullopt);
    ASSERT_TRUE(AnimateWindow(popup.hwnd, 600000, AW_BLEND));  // slow enough to see its start
    ASSERT_TRUE(AnimateWindow(below.hwnd, 600000, AW_BLEND));
    EXPECT_TRUE(PumpUntil([&] { return shows(100, 10, 0) && opacity() == 0UL; }));
    ASSERT_TRUE(AnimateWindow(popup.hwnd, 80, AW_BLEND));
    ASSERT_TRUE(AnimateWindow(below.hwnd, 80, AW_BLEND));
    EXPECT_TRUE(PumpUntil([&] {
        return WindowFadeAlpha(popup.hwnd) == 255 && shows(100, 10, 0.8 * 128 / 255) &&
               opacity().value_or(0xFFFFFFFFUL) == 0xFFFFFFFFUL;
    }));
}

TEST_F(DesktopWindows, MaximisingAndMinimisingThroughTheDesktopIsReadBackIntoTheWindowState) {
    DesktopWindow window(0, WS_OVERLAPPEDWINDOW | WS_VISIBLE, RECT{100, 100, 400, 300}, 0xFF446688);
    ASSERT_TRUE(ShownAt(window, RECT{100, 100, 400, 300}));
    const ScreenRect screen = desktop.Geometry(desktop.Root());
    auto size_kind = [&] { return window.Last(WM_SIZE) ? window.Last(WM_SIZE)->wparam : WPARAM(-1); };

    desktop.Maximise(window.xid(), ScreenRect{0, 0, screen.width, screen.height});
    ASSERT_TRUE(PumpUntil([&] { return IsZoomed(window.hwnd); }));
    EXPECT_EQ(size_kind(), static_cast<WPARAM>(SIZE_MAXIMIZED));
    EXPECT_TRUE(PumpUntil([&] {
        RECT rect;
        GetWindowRect(window.hwnd, &rect);
        return rect.left == 0 && rect.right == screen.width && rect.bottom == screen.height;
    }));

    desktop.Unmaximise(window.xid(), ScreenRect{100, 100, 300, 200});
    ASSERT_TRUE(PumpUntil([&] { return !IsZoomed(window.hwnd); }));
    EXPECT_EQ(size_kind(), static_cast<WPARAM>(SIZE_RESTORED));

    desktop.Minimise(window.xid());
    ASSERT_TRUE(PumpUntil([&] { return IsIconic(window.hwnd); }));
    EXPECT_EQ(size_kind(), static_cast<WPARAM>(SIZE_MINIMIZED));
    desktop.Unminimise(window.xid());
    EXPECT_TRUE(PumpUntil([&] { return !IsIconic(window.hwnd) && size_kind() == SIZE_RESTORED; }));
}

TEST_F(DesktopWindows, CaptureEndsWhenAnotherProgramTakesTheFocus) {
    DesktopWindow window(0, kPopup, RECT{100, 100, 300, 300}, 0xFF446688);
    ASSERT_TRUE(PumpUntil([&] { return GetActiveWindow() == window.hwnd && desktop.FocusedWindow() == window.xid(); }));
    SetCapture(window.hwnd);

    desktop.FocusOtherProgram();
    ASSERT_TRUE(PumpUntil([&] { return window.Received(WM_CAPTURECHANGED); }));
    EXPECT_EQ(GetCapture(), nullptr);
}

TEST_F(DesktopWindows, AChangedDesktopDpiReachesWindowsWithASizeThatKeepsTheirLook) {
    DesktopWindow window(0, kPopup, RECT{100, 100, 300, 250}, 0xFF446688);
    ASSERT_TRUE(ShownAt(window, RECT{100, 100, 300, 250}));
    RECT proposed{};
    window.handler = [&](HWND, UINT message, WPARAM, LPARAM lparam) -> std::optional<LRESULT> {
        if (message == WM_DPICHANGED) proposed = *reinterpret_cast<const RECT*>(lparam);
        return std::nullopt;
    };
    // What the desktop's settings service tells every program when the user picks 150 %.
    GtkSettings* settings = gtk_settings_get_default();
    gint before = 0;
    g_object_get(settings, "gtk-xft-dpi", &before, nullptr);
    g_object_set(settings, "gtk-xft-dpi", 144 * 1024, nullptr);

    const bool heard = PumpUntil([&] { return window.Received(WM_DPICHANGED); });
    g_object_set(settings, "gtk-xft-dpi", before, nullptr);
    ASSERT_TRUE(heard);
    EXPECT_EQ(window.Last(WM_DPICHANGED)->wparam, MAKEWPARAM(144, 144));
    EXPECT_EQ(proposed.left, 100);
    EXPECT_EQ(proposed.right, 400);
    EXPECT_EQ(proposed.bottom, 325);
}

// A desktop that scales its programs twice (GDK_SCALE=2, as a user sets it or a settings service
// announces it): windows keep the pixel size they are given, every pixel is their own (no
// enlarged, blurred picture) and they learn 192 DPI, so they draw themselves at 200 %. A program
// reads the desktop's scale when it connects, so the check runs in a second process started so.
TEST_F(DesktopWindows, ADesktopScalingFactorBecomesTheDpiAndThePixelsStayTheWindows) {
    if (std::getenv("VELMORA_SCALED_DESKTOP_CHILD")) {
        DesktopWindow window(0, kPopup, RECT{100, 100, 300, 200}, 0xFF2255CC);
        window.painter = [](cairo_t* cr) {
            cairo_set_source_rgb(cr, 0x22 / 255.0, 0x55 / 255.0, 0xCC / 255.0);
            cairo_paint(cr);
            cairo_set_source_rgb(cr, 0xCC / 255.0, 0x22 / 255.0, 0x22 / 255.0);
            cairo_rectangle(cr, 0, 0, 1, 1);
            cairo_fill(cr);
        };
        EXPECT_TRUE(ShownAt(window, RECT{100, 100, 300, 200}));
        EXPECT_EQ(GetDpiForWindow(window.hwnd), 192u);
        EXPECT_TRUE(PumpUntil([] { return CaptureScreen(100, 100, 1, 1).At(0, 0) == 0xFFCC2222u; }));
        const Pixels corner = CaptureScreen(100, 100, 2, 2);
        EXPECT_EQ(corner.At(1, 0), 0xFF2255CCu);
        EXPECT_EQ(corner.At(0, 1), 0xFF2255CCu);
        return;
    }
    setenv("VELMORA_SCALED_DESKTOP_CHILD", "1", 1);
    setenv("GDK_SCALE", "2", 1);
    velmora::testing::ChildProcess child(
        "/proc/self/exe", {"--gtest_filter=DesktopWindows.ADesktopScalingFactorBecomesTheDpiAndThePixelsStayTheWindows"});
    unsetenv("GDK_SCALE");
    unsetenv("VELMORA_SCALED_DESKTOP_CHILD");
    std::string report;
    while (const auto line = child.ReadLine(std::chrono::seconds(60))) report += *line + "\n";
    EXPECT_EQ(child.Wait(), 0) << report;
    EXPECT_NE(report.find("[  PASSED  ] 1 test"), std::string::npos) << report;
}

TEST_F(DesktopWindows, AnotherThreadsWindowIsShownTakesInputOnItsOwnThreadAndLeavesWhenTheThreadEnds) {
    std::promise<HWND> made;
    std::atomic<DWORD> clicked_on{0};
    DWORD worker = 0;
    std::thread second_ui([&] {
        worker = GetCurrentThreadId();
        Procedure procedure = [&](HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) -> LRESULT {
            if (message == WM_PAINT) {
                PAINTSTRUCT paint;
                BeginPaint(hwnd, &paint);
                cairo_t* cr = CairoOfWindowDC(paint.hdc);
                cairo_set_source_rgb(cr, 0x22 / 255.0, 0xAA / 255.0, 0x44 / 255.0);
                cairo_paint(cr);
                EndPaint(hwnd, &paint);
                return 0;
            }
            if (message == WM_LBUTTONDOWN) {
                clicked_on = GetCurrentThreadId();
                PostQuitMessage(0);  // the thread ends with its window still open
            }
            return DefWindowProcW(hwnd, message, wparam, lparam);
        };
        made.set_value(CreateWindowExW(0, TestWindowClass(), L"second thread", kPopup, 500, 100, 120, 100, nullptr,
                                       nullptr, nullptr, &procedure));
        MSG msg;
        while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
    });
    const HWND hwnd = made.get_future().get();
    ASSERT_TRUE(PumpUntil([] { return CaptureScreen(560, 150, 1, 1).At(0, 0) == 0xFF22AA44u; }));
    const unsigned long xid = NativeWindowId(hwnd);
    EXPECT_EQ(desktop.Geometry(xid).x, 500);

    desktop.MovePointer(560, 150);
    desktop.Click(1);
    EXPECT_TRUE(PumpUntil([&] { return clicked_on != 0; }));
    second_ui.join();
    EXPECT_EQ(clicked_on, worker);
    EXPECT_FALSE(IsWindow(hwnd));
    EXPECT_TRUE(PumpUntil([&] { return desktop.Geometry(xid).width == 0; }));
}

}  // namespace
}  // namespace velmora::win32::testing
