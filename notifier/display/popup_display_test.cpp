#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <thread>

#include "notifier/main_dlg.h"
#include "notifier/testing/file_text.h"
#include "notifier/testing/popup_kit.h"
#include "platform/soui/render_target.h"
#include "platform/win32/display/display_fixture.h"
#include "platform/win32/message_clock.h"
#include "platform/win32/message_loop.h"
#include "platform/win32/monitor.h"
#include "platform/win32/thread_id.h"
#include "platform/win32/wide_text.h"
#include "testing/temp_environment.h"
#include "testing/window_pixels.h"

namespace {

namespace fs = std::filesystem;
using velmora::testing::CaptureScreen;
using velmora::testing::CaptureWindow;
using velmora::testing::Pixels;
using velmora::testing::PopupKit;
using velmora::testing::XDesktop;
using velmora::win32::HasDisplay;
using velmora::win32::NativeWindowId;
using velmora::win32::testing::PumpUntil;

// The user's work below the popup: a drawing viewer's window.
constexpr wchar_t kWorkLayout[] =
    LR"(<SOUI title="Velmora" size="720,440"><root layout="vbox" colorBkgnd="#f4f6f9">
    <window width="-2" height="40" colorBkgnd="#2b3a55" padding="16,0,16,0" layout="hbox">
      <text text="Velmora 图纸查看器 — 一层平面图.dwg" colorText="#ffffff" font="size:15,bold:1" layout_gravity="center"/>
    </window>
    <window width="-2" weight="1" colorBkgnd="#1e1e1e" layout="vbox" padding="60,50,60,50" interval="36">
      <window width="-2" height="3" colorBkgnd="#f0c419"/>
      <window width="-2" height="3" colorBkgnd="#4fc1e9"/>
      <window width="200" height="3" colorBkgnd="#e8e8e8"/>
    </window>
  </root></SOUI>)";

const wchar_t kLongName[] = L"/home/u/收图/总平面布置图（第三版，含给排水、暖通与电气专业会签意见）最终稿.dwg";

RECT WorkArea() {
    MONITORINFO monitor;
    GetMonitorInfoW(MonitorFromPoint(POINT{0, 0}, MONITOR_DEFAULTTOPRIMARY), &monitor);
    return monitor.rcWork;
}

// What the popup draws, as a compositing desktop would show it.
Pixels Rendered(CMainDlg& popup) {
    RECT rect;
    GetWindowRect(popup.GetHwnd(), &rect);
    const int width = rect.right - rect.left, height = rect.bottom - rect.top;
    SOUI::SOffscreen offscreen(width, height);
    popup.UpdateLayout();
    popup.RenderTo(offscreen.target(), SOUI::CRect(0, 0, width, height));
    Pixels pixels{width, height, std::vector<std::uint32_t>(static_cast<size_t>(width) * height)};
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) pixels.argb[static_cast<size_t>(y) * width + x] = offscreen.Pixel(x, y);
    }
    return pixels;
}

Pixels Crop(const Pixels& from, int x0, int y0, int width, int height) {
    Pixels part{width, height, std::vector<std::uint32_t>(static_cast<size_t>(width) * height)};
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) part.argb[static_cast<size_t>(y) * width + x] = from.At(x0 + x, y0 + y);
    }
    return part;
}

// Wakes a thread's message loop every 20 ms of real time.
class Ticker {
public:
    explicit Ticker(DWORD thread)
        : thread_([this, thread] {
              while (on_) {
                  PostThreadMessageW(thread, WM_NULL, 0, 0);
                  std::this_thread::sleep_for(std::chrono::milliseconds(20));
              }
          }) {}
    ~Ticker() {
        on_ = false;
        thread_.join();
    }

private:
    std::atomic<bool> on_{true};
    std::thread thread_;
};

class PopupOnTheDesktop : public ::testing::Test {
protected:
    void SetUp() override {
        if (!HasDisplay() || !desktop.connected()) GTEST_SKIP() << "needs a desktop (run under xvfb-run)";
        fs::create_directories(environment.dataHome() / "Velmora");
        kit = std::make_unique<PopupKit>(std::vector<std::wstring>{
            L"-tr", L"" VELMORA_SERVER_TIP_RESOURCES, L"-exepath",
            velmora::win32::Utf8ToWide((environment.root() / "opt/Velmora/Velmora").string()), L"-cadpath", kLongName});
        ASSERT_TRUE(kit->ok) << velmora::win32::WideToUtf8(kit->app.LastError());
    }
    void Show(CMainDlg& popup) {
        ASSERT_TRUE(popup.CreatePopup(nullptr)) << velmora::win32::WideToUtf8(kit->app.LastError());
        SendMessageW(popup.GetHwnd(), WM_INITDIALOG, 0, 0);
    }
    std::wstring Counters() const {
        return velmora::testing::ReadUtf16File(environment.dataHome() / "Velmora/config.ini");
    }

    XDesktop desktop;
    velmora::testing::TempEnvironment environment;
    std::unique_ptr<PopupKit> kit;
};

TEST_F(PopupOnTheDesktop, SitsInTheCornerAboveTheUsersWorkWithoutTakingItsFocus) {
    const RECT work = WorkArea();
    kit->app.AddResProvider([] {
        auto files = std::make_unique<SOUI::SResProviderEmbedded>();
        std::wstring error;
        files->Init({{"uires.idx", "<resource><LAYOUT><file name=\"work\" path=\"work.xml\"/></LAYOUT></resource>"},
                     {"work.xml", velmora::win32::WideToUtf8(kWorkLayout)}},
                    error);
        return files;
    }());
    SOUI::SHostWnd user_window(L"LAYOUT:work");
    const int wx = work.right - 720 - 120, wy = work.bottom - 440 - 60;
    ASSERT_TRUE(user_window.Create(nullptr, WS_POPUP | WS_VISIBLE, 0, wx, wy, 0, 0));
    const unsigned long work_xid = NativeWindowId(user_window.GetHwnd());
    Pixels under;
    ASSERT_TRUE(
        PumpUntil([&] { return !(under = CaptureWindow(work_xid)).empty() && under.At(360, 20) == 0xFF2B3A55u; }));
    SetForegroundWindow(user_window.GetHwnd());
    ASSERT_TRUE(PumpUntil([&] { return GetActiveWindow() == user_window.GetHwnd(); }));

    CMainDlg popup;
    Show(popup);
    const unsigned long xid = NativeWindowId(popup.GetHwnd());
    ASSERT_NE(xid, 0u);
    const int px = work.right - 385 + CMainDlg::kShadowBorder, py = work.bottom - 186 + CMainDlg::kShadowBorder;
    ASSERT_TRUE(PumpUntil([&] {
        const auto where = desktop.Geometry(xid);
        return where.x == px && where.y == py && where.width == 385 && where.height == 186;
    })) << desktop.Geometry(xid).x
        << "," << desktop.Geometry(xid).y;
    // The white panel is on the screen.
    EXPECT_TRUE(PumpUntil([&] { return CaptureScreen(px + 190, py + 60, 1, 1).At(0, 0) == 0xFFFFFFFFu; }));

    // Above the user's window even when that is raised, which keeps the keyboard.
    BringWindowToTop(user_window.GetHwnd());
    EXPECT_TRUE(PumpUntil([&] {
        const auto order = desktop.StackingOrder();
        const auto low = std::find(order.begin(), order.end(), work_xid);
        const auto high = std::find(order.begin(), order.end(), xid);
        return low != order.end() && high != order.end() && high > low;
    }));
    EXPECT_EQ(GetActiveWindow(), user_window.GetHwnd());
    EXPECT_NE(desktop.FocusedWindow(), xid);
    const auto states = desktop.WindowStates(xid);
    for (const char* state : {"_NET_WM_STATE_SKIP_TASKBAR", "_NET_WM_STATE_ABOVE"}) {
        EXPECT_NE(std::find(states.begin(), states.end(), state), states.end()) << state;
    }

    const std::wstring name = popup.FindChildByName(L"txt_filename")->GetWindowText();
    EXPECT_NE(name.find(L"..."), std::wstring::npos);
    EXPECT_EQ(name.substr(name.size() - 4), L".dwg");

    if (const char* folder = std::getenv("VELMORA_SCREENSHOT_DIR")) {
        const RECT screen{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
        Pixels desk{screen.right, screen.bottom,
                    std::vector<std::uint32_t>(static_cast<size_t>(screen.right) * screen.bottom, 0xFFD8DCE2)};
        Pixels shown = Rendered(popup).Over(under.Over(desk, wx, wy), px, py);
        const int cx = std::max(0, wx - 40), cy = std::max(0, wy - 40);
        EXPECT_TRUE(Crop(shown, cx, cy, screen.right - cx, screen.bottom - cy)
                        .SavePng(std::string(folder) + "/notifier-popup.png"));
    }
}

TEST_F(PopupOnTheDesktop, ClosesByItselfAfterItsDisplayTime) {
    CMainDlg popup(std::chrono::milliseconds(300));
    Show(popup);
    const HWND hwnd = popup.GetHwnd();
    ASSERT_TRUE(PumpUntil([&] { return !IsWindow(hwnd); }));
    EXPECT_EQ(popup.GetCloseReason(), CloseReason::kAutoClosed);
}

TEST_F(PopupOnTheDesktop, AClickOnCloseJustBeforeTheDeadlineClosesItOnce) {
    velmora::win32::ScopedVirtualClock clock;
    // The virtual clock wakes no waiting loop: a ticker on the real clock does, so that the pump
    // sees the desktop's answers and gives up after a few seconds.
    const Ticker ticker(GetCurrentThreadId());
    auto pump_until = [](const std::function<bool()>& done) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        MSG msg;
        while (!done() && std::chrono::steady_clock::now() < deadline && GetMessageW(&msg, nullptr, 0, 0)) {
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
        return done();
    };
    {
        CMainDlg popup;
        Show(popup);
        const HWND hwnd = popup.GetHwnd();
        const unsigned long xid = NativeWindowId(hwnd);
        ASSERT_TRUE(pump_until([&] { return desktop.Geometry(xid).width == 385; }));
        clock.Advance(CMainDlg::kDisplayTime.count() - 1);

        PopupKit::Click(hwnd, *popup.FindChildByName(L"btn_close"));
        ASSERT_TRUE(pump_until([&] { return !IsWindow(hwnd); }));
        clock.Advance(1000);
        velmora::win32::testing::PumpPending();
        EXPECT_EQ(popup.GetCloseReason(), CloseReason::kClosed);
    }
    EXPECT_EQ(Counters(), L"[TIPSERVER]\r\nClose_Popup=1\r\n");
}

}  // namespace
