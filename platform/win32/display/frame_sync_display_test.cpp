#include <dlfcn.h>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <thread>

#include "platform/win32/display/display_fixture.h"
#include "testing/window_pixels.h"

// Last: Xlib's macros would clash with the test framework's names.
#include <X11/Xlib.h>

namespace {

// How often anything in this process asked the X server which window manager runs: the desktop
// answers that question only once everything asked before it, a frame just drawn included, is done.
std::atomic<int> window_manager_checks{0};
// How many frames GTK drew into the process's windows.
std::atomic<int> frames_drawn{0};

}  // namespace

// GTK begins every frame of a window here.
extern "C" struct _GdkDrawingContext* gdk_window_begin_draw_frame(struct _GdkWindow* window,
                                                                  const cairo_region_t* region) {
    using Begin = struct _GdkDrawingContext* (*)(struct _GdkWindow*, const cairo_region_t*);
    static const auto gdk = reinterpret_cast<Begin>(dlsym(RTLD_NEXT, "gdk_window_begin_draw_frame"));
    ++frames_drawn;
    return gdk(window, region);
}

// Every property read of the process passes here first, GDK's included, and goes on to Xlib's.
extern "C" int XGetWindowProperty(Display* display, Window window, Atom property, long offset, long length,
                                  Bool remove, Atom wanted, Atom* type, int* format, unsigned long* count,
                                  unsigned long* remaining, unsigned char** value) {
    using Read = int (*)(Display*, Window, Atom, long, long, Bool, Atom, Atom*, int*, unsigned long*,
                         unsigned long*, unsigned char**);
    static const auto xlib = reinterpret_cast<Read>(dlsym(RTLD_NEXT, "XGetWindowProperty"));
    if (property == XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", True)) ++window_manager_checks;
    return xlib(display, window, property, offset, length, remove, wanted, type, format, count, remaining, value);
}

namespace velmora::win32::testing {
namespace {

// On a desktop without a window manager (the test's X server runs none) nobody syncs frames with
// the window: drawing frame after frame must not ask the server about it after each one.
TEST(DesktopFrames, FramesDrawnOnADesktopWithoutAWindowManagerDoNotWaitForTheServerOneByOne) {
    if (!HasDisplay()) GTEST_SKIP() << "needs a desktop (run under xvfb-run)";
    DesktopWindow window(0, WS_POPUP | WS_VISIBLE, RECT{100, 100, 500, 400}, 0xFF336699);
    auto shows = [&](std::uint32_t colour) {
        return PumpUntil([&] { return velmora::testing::CaptureWindow(window.xid()).At(200, 150) == colour; });
    };
    ASSERT_TRUE(shows(0xFF336699u));

    const int before = window_manager_checks.load();
    constexpr int kFrames = 12;
    for (int frame = 0; frame < kFrames; ++frame) {
        const std::uint32_t colour = frame % 2 ? 0xFF336699u : 0xFFCC8822u;
        window.painter = DesktopWindow::SolidPainter(colour);
        InvalidateRect(window.hwnd, nullptr, TRUE);
        UpdateWindow(window.hwnd);
        ASSERT_TRUE(shows(colour)) << "frame " << frame;
    }
    EXPECT_LT(window_manager_checks.load() - before, kFrames / 4);
}

constexpr UINT kRepaintMessage = WM_APP + 1;
constexpr std::uint32_t kColours[] = {0xFFCC8822u, 0xFF228844u, 0xFF8822CCu, 0xFF22CCCCu};

// A window that paints itself again in the next colour for each kRepaintMessage through a device
// context it keeps, taking its time, as a drawing's view does.
struct RepaintedWindow : DesktopWindow {
    explicit RepaintedWindow(std::chrono::milliseconds work)
        : DesktopWindow(0, WS_POPUP | WS_VISIBLE, RECT{100, 100, 500, 400}, 0xFF336699) {
        handler = [this, work](HWND window, UINT message, WPARAM, LPARAM) -> std::optional<LRESULT> {
            if (message != kRepaintMessage) return std::nullopt;
            if (!dc) dc = GetDC(window);
            painter = SolidPainter(kColours[repaints++ % std::size(kColours)]);
            painter(RefreshWindowDC(dc));
            PresentWindowDC(dc, nullptr);
            std::this_thread::sleep_for(work);
            return 0;
        };
    }
    ~RepaintedWindow() {
        if (dc) ReleaseDC(hwnd, dc);
    }
    bool Shows(std::uint32_t colour) {
        return PumpUntil([&] { return velmora::testing::CaptureWindow(xid()).At(200, 150) == colour; });
    }
    HDC dc = nullptr;
    int repaints = 0;
};

// Repaints posted together reach the desktop once they are all handled, as one frame: a frame
// drawn between each two is a whole window's pixels each time, and made an opened drawing's
// picture come later by as many frames.
TEST(DesktopFrames, RepaintsPostedTogetherReachTheDesktopAsOneFrame) {
    if (!HasDisplay()) GTEST_SKIP() << "needs a desktop (run under xvfb-run)";
    RepaintedWindow window(std::chrono::milliseconds(0));
    ASSERT_TRUE(window.Shows(0xFF336699u));
    // frames are not held back for their rate: the last one is long past
    std::this_thread::sleep_for(std::chrono::milliseconds(100));

    constexpr UINT kLookMessage = WM_APP + 2;
    const auto repaint = window.handler;
    int framesWhileQueued = -1;
    const int before = frames_drawn.load();
    window.handler = [&](HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) -> std::optional<LRESULT> {
        if (message != kLookMessage) return repaint(hwnd, message, wparam, lparam);
        framesWhileQueued = frames_drawn.load() - before;
        return 0;
    };
    constexpr int kRepaints = 2 * std::size(kColours);
    for (int i = 0; i < kRepaints; ++i) PostMessageW(window.hwnd, kRepaintMessage, 0, 0);
    PostMessageW(window.hwnd, kLookMessage, 0, 0);
    // nothing read from the screen meanwhile, which would take longer than the repaints
    ASSERT_TRUE(PumpUntil([&] { return framesWhileQueued >= 0; }));
    ASSERT_TRUE(window.Shows(kColours[(kRepaints - 1) % std::size(kColours)]));
    EXPECT_EQ(window.repaints, kRepaints);
    EXPECT_EQ(framesWhileQueued, 0);
    EXPECT_LE(frames_drawn.load() - before, 2);
}

// A stream of posted messages that never lets the queue run empty still lets the windows show
// what they painted, a few times a second.
TEST(DesktopFrames, AWindowStillShowsItsPaintsWhileMessagesKeepComing) {
    if (!HasDisplay()) GTEST_SKIP() << "needs a desktop (run under xvfb-run)";
    RepaintedWindow window(std::chrono::milliseconds(5));
    ASSERT_TRUE(window.Shows(0xFF336699u));
    const auto flood = window.handler;
    window.handler = [&](HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
        auto result = flood(hwnd, message, wparam, lparam);
        // always one more waiting
        if (result) PostMessageW(hwnd, kRepaintMessage, 0, 0);
        return result;
    };

    const int before = frames_drawn.load();
    PostMessageW(window.hwnd, kRepaintMessage, 0, 0);
    EXPECT_TRUE(PumpUntil([&] {
        return frames_drawn.load() - before >= 3 &&
               velmora::testing::CaptureWindow(window.xid()).At(200, 150) != 0xFF336699u;
    }));
}

}  // namespace
}  // namespace velmora::win32::testing
