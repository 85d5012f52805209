// The splash as the viewer drives it over its pipe, on the desktop. With VELMORA_SCREENSHOT_DIR
// set, what the screen shows is saved there as startup-splash.png.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>

#include "app/startup/startup_pipe.h"
#include "platform/win32/kernel_types.h"
#include "platform/win32/process.h"
#include "platform/win32/wide_text.h"
#include "testing/temp_environment.h"
#include "testing/window_pixels.h"
#include "testing/x_desktop.h"

namespace {

using velmora::testing::Pixels;
using velmora::testing::XDesktop;

// The splash's own pixels once its card and text are painted: opaque white card pixels and dark
// text on it. Empty when that does not happen within ten seconds.
Pixels PaintedSplash(XDesktop& desktop, long splashPid) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (std::chrono::steady_clock::now() < deadline) {
        for (const unsigned long window : desktop.StackingOrder()) {
            if (desktop.WindowProcess(window) != splashPid) continue;
            Pixels own = velmora::testing::CaptureWindow(window);
            int card = 0;
            int text = 0;
            for (const auto pixel : own.argb) {
                if (pixel == 0xFFFFFFFFu) ++card;
                if (Pixels::Alpha(pixel) == 255 && Pixels::Red(pixel) < 100) ++text;
            }
            if (card > own.width * own.height / 2 && text > 100) return own;
        }
        std::this_thread::yield();
    }
    return {};
}

// A plain desktop of the given size for a translucent window to be laid over.
Pixels Desktop(int width, int height) {
    Pixels desktop;
    desktop.width = width;
    desktop.height = height;
    desktop.argb.assign(static_cast<std::size_t>(width) * height, 0xFF5A6E82u);
    return desktop;
}

TEST(StartupOnTheDesktop, SplashShowsWhatTheViewerSaysAndGoesOnExit) {
    XDesktop desktop;
    if (!desktop.connected()) GTEST_SKIP() << "needs a desktop (run under xvfb-run)";
    velmora::testing::TempEnvironment environment;
    CStartupPipe pipe;
    pipe.SetProgram(velmora::win32::Utf8ToWide(VELMORA_SPLASH_PROGRAM));
    ASSERT_EQ(pipe.Start(velmora::win32::Utf8ToWide(VELMORA_SPLASH_RESOURCES)), kChildStarted);
    ASSERT_EQ(pipe.Greeting(), SplashGreeting::Received);
    pipe.SetState("加载中...");
    pipe.SetProgress(60);
    const long splashPid = static_cast<long>(GetProcessId(pipe.ProcessHandle()));

    const Pixels splash = PaintedSplash(desktop, splashPid);
    ASSERT_FALSE(splash.empty()) << "the splash's card never showed";
    EXPECT_GE(splash.width, 300);
    EXPECT_GE(splash.height, 150);
    if (const char* folder = std::getenv("VELMORA_SCREENSHOT_DIR")) {
        const int margin = 30;
        EXPECT_TRUE(splash.Over(Desktop(splash.width + 2 * margin, splash.height + 2 * margin), margin, margin)
                        .SavePng(std::string(folder) + "/startup-splash.png"));
    }

    pipe.Exit();
    EXPECT_EQ(WaitForSingleObject(pipe.ProcessHandle(), 0), WAIT_OBJECT_0) << "the splash went on exit";
}

}  // namespace
