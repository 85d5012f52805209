#include <X11/keysym.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "platform/win32/display/display_fixture.h"
#include "platform/win32/wide_text.h"
#include "testing/window_pixels.h"

namespace velmora::win32::testing {
namespace {

using velmora::testing::XDesktop;

constexpr DWORD kPopup = WS_POPUP | WS_VISIBLE;
constexpr int kLeftButton = 1;
constexpr int kRightButton = 3;
constexpr int kWheelUp = 4;

class DesktopInput : public ::testing::Test {
protected:
    void SetUp() override {
        if (!HasDisplay() || !desktop.connected()) GTEST_SKIP() << "needs a desktop (run under xvfb-run)";
        window = std::make_unique<DesktopWindow>(0, kPopup, RECT{200, 200, 400, 350}, 0xFFEEEEEE);
        ASSERT_TRUE(
            PumpUntil([&] { return desktop.Geometry(window->xid()).width == 200 && GetFocus() == window->hwnd; }));
        window->messages.clear();
    }

    XDesktop desktop;
    std::unique_ptr<DesktopWindow> window;
};

TEST_F(DesktopInput, PointerInputArrivesAsMouseMessagesInClientAndScreenCoordinates) {
    desktop.MovePointer(250, 230);
    ASSERT_TRUE(PumpUntil([&] { return window->Received(WM_MOUSEMOVE); }));
    EXPECT_EQ(window->Last(WM_MOUSEMOVE)->lparam, MAKELPARAM(50, 30));

    desktop.Click(kLeftButton);
    desktop.Click(kLeftButton);
    desktop.Click(kRightButton);
    desktop.Button(kWheelUp, true);
    desktop.Button(kWheelUp, false);
    ASSERT_TRUE(PumpUntil([&] { return window->Received(WM_MOUSEWHEEL); }));

    std::vector<UINT> buttons;
    for (const auto& m : window->messages) {
        if (m.message > WM_MOUSEMOVE && m.message <= WM_MOUSELAST) buttons.push_back(m.message);
    }
    EXPECT_EQ(buttons, (std::vector<UINT>{WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONDBLCLK, WM_LBUTTONUP, WM_RBUTTONDOWN,
                                          WM_RBUTTONUP, WM_MOUSEWHEEL}));
    EXPECT_EQ(window->Last(WM_LBUTTONDBLCLK)->wparam, static_cast<WPARAM>(MK_LBUTTON));
    EXPECT_EQ(window->Last(WM_LBUTTONDBLCLK)->lparam, MAKELPARAM(50, 30));
    const Recorded* wheel = window->Last(WM_MOUSEWHEEL);
    EXPECT_EQ(GET_WHEEL_DELTA_WPARAM(wheel->wparam), WHEEL_DELTA);
    EXPECT_EQ(wheel->lparam, MAKELPARAM(250, 230));  // the wheel reports screen coordinates
}

TEST_F(DesktopInput, AMoveAskedForOnAPressDragsTheWindowWithThePointerUntilTheRelease) {
    window->handler = [](HWND hwnd, UINT message, WPARAM, LPARAM) -> std::optional<LRESULT> {
        if (message != WM_LBUTTONDOWN) return std::nullopt;
        SendMessageW(hwnd, WM_SYSCOMMAND, SC_MOVE | HTCAPTION, 0);
        return 0;
    };
    desktop.MovePointer(250, 230);
    ASSERT_TRUE(PumpUntil([&] { return window->Received(WM_MOUSEMOVE); }));
    desktop.Button(kLeftButton, true);
    ASSERT_TRUE(PumpUntil([&] { return window->Received(WM_LBUTTONDOWN); }));
    desktop.MovePointer(300, 260);
    desktop.MovePointer(330, 290);
    const auto at = [&](LONG left, LONG top) {
        RECT rect;
        GetWindowRect(window->hwnd, &rect);
        return rect.left == left && rect.top == top && rect.right - rect.left == 200;
    };
    EXPECT_TRUE(PumpUntil([&] { return at(280, 260) && desktop.Geometry(window->xid()).x == 280; }));

    desktop.Button(kLeftButton, false);
    desktop.MovePointer(335, 295);
    // The release ends the move; the window stays where it was put down.
    EXPECT_TRUE(PumpUntil([&] { return window->Received(WM_LBUTTONUP) && GetKeyState(VK_LBUTTON) >= 0; }));
    EXPECT_TRUE(at(280, 260));
}

TEST_F(DesktopInput, HoverTrackingReportsLeavingTheWindow) {
    desktop.MovePointer(300, 300);
    ASSERT_TRUE(PumpUntil([&] { return window->Received(WM_MOUSEMOVE); }));
    TRACKMOUSEEVENT track;
    track.dwFlags = TME_LEAVE;
    track.hwndTrack = window->hwnd;
    ASSERT_TRUE(TrackMouseEvent(&track));
    desktop.MovePointer(600, 600);
    EXPECT_TRUE(PumpUntil([&] { return window->Received(WM_MOUSELEAVE); }));
}

TEST_F(DesktopInput, TypedTextArrivesAsKeysAndCharactersAndShowsInTheWindow) {
    std::wstring typed;
    bool shift_held_for_capital = false;
    window->handler = [&](HWND hwnd, UINT message, WPARAM wparam, LPARAM) -> std::optional<LRESULT> {
        if (message == WM_KEYDOWN && wparam == 'H') shift_held_for_capital = GetKeyState(VK_SHIFT) < 0;
        if (message == WM_CHAR && wparam >= L' ') {
            typed += static_cast<wchar_t>(wparam);
            InvalidateRect(hwnd, nullptr, TRUE);
        }
        return std::nullopt;
    };
    window->painter = [&](cairo_t* cr) {
        cairo_set_source_rgb(cr, 1, 1, 1);
        cairo_paint(cr);
        cairo_set_source_rgb(cr, 0, 0, 0);
        cairo_set_font_size(cr, 20);
        cairo_move_to(cr, 12, 40);
        cairo_show_text(cr, WideToUtf8(typed).c_str());
    };

    desktop.Type("Hello, Velmora!");
    desktop.Key(XK_Escape, true);
    desktop.Key(XK_Escape, false);
    ASSERT_TRUE(PumpUntil([&] { return window->Received(WM_KEYUP) && window->Last(WM_KEYUP)->wparam == VK_ESCAPE; }));
    EXPECT_EQ(typed, L"Hello, Velmora!");
    EXPECT_TRUE(shift_held_for_capital);
    EXPECT_EQ(window->Last(WM_CHAR)->wparam, static_cast<WPARAM>(0x1B));  // Escape's own character

    if (const char* folder = std::getenv("VELMORA_SCREENSHOT_DIR")) {
        velmora::testing::Pixels shown;
        PumpUntil([&] {
            shown = velmora::testing::CaptureWindow(window->xid());
            return std::any_of(shown.argb.begin(), shown.argb.end(), [](std::uint32_t p) { return (p & 0xFF) < 0x80; });
        });
        shown.SavePng(std::string(folder) + "/typed-text.png");
    }
}

TEST_F(DesktopInput, ANestedLoopInsideAClickHandlerTakesDesktopInputAndEndsOnQuitAfterClosingItsWindow) {
    int nested_exit = -1;
    int keys_in_nested_loop = 0;
    window->handler = [&](HWND hwnd, UINT message, WPARAM wparam, LPARAM) -> std::optional<LRESULT> {
        if (message == WM_LBUTTONDOWN && nested_exit == -1) {
            MSG msg;
            while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
                TranslateMessage(&msg);
                DispatchMessageW(&msg);
            }
            nested_exit = static_cast<int>(msg.wParam);
            return 0;
        }
        if (message == WM_KEYDOWN) {
            ++keys_in_nested_loop;
            if (wparam == 'Q') {
                DestroyWindow(hwnd);  // the window whose handler runs the loop goes first
                PostQuitMessage(7);
            }
        }
        return std::nullopt;
    };
    const HWND hwnd = window->hwnd;
    desktop.MovePointer(300, 300);
    desktop.Click(kLeftButton);
    desktop.Type("abq");
    ASSERT_TRUE(PumpUntil([&] { return nested_exit != -1; }));
    EXPECT_EQ(nested_exit, 7);
    EXPECT_EQ(keys_in_nested_loop, 3);
    EXPECT_FALSE(IsWindow(hwnd));
}

TEST_F(DesktopInput, AWindowDestroyedByItsOwnClickHandlerTakesNoFurtherInput) {
    window->handler = [&](HWND hwnd, UINT message, WPARAM, LPARAM) -> std::optional<LRESULT> {
        if (message == WM_LBUTTONDOWN) DestroyWindow(hwnd);
        return std::nullopt;
    };
    const HWND hwnd = window->hwnd;
    desktop.MovePointer(300, 300);
    desktop.Click(kLeftButton);
    desktop.Click(kLeftButton);
    desktop.Type("x");
    ASSERT_TRUE(PumpUntil([&] { return !IsWindow(hwnd); }));
    DesktopWindow after(0, kPopup, RECT{200, 200, 400, 350}, 0xFFEEEEEE);
    ASSERT_TRUE(PumpUntil([&] { return GetFocus() == after.hwnd; }));
    EXPECT_EQ(std::count_if(window->messages.begin(), window->messages.end(),
                            [](const Recorded& m) { return m.message == WM_LBUTTONDOWN; }),
              1);
}

}  // namespace
}  // namespace velmora::win32::testing
