#include <dlfcn.h>
#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>

#include "platform/win32/display/display_fixture.h"
#include "testing/window_pixels.h"

// Last: Xlib's macros would clash with the test framework's names.
#include <X11/Xlib.h>

namespace {

// How often anything in this process asked the X server which window manager runs: the desktop
// answers that question only once everything asked before it, a frame just drawn included, is done.
std::atomic<int> window_manager_checks{0};

}  // namespace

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

}  // namespace
}  // namespace velmora::win32::testing
