// The viewer started as a user starts it: its splash, its first window, a drawing handed over by
// a second start, and its end when the window is closed. With
// VELMORA_SCREENSHOT_DIR set, the pictures are saved there (viewer-splash.png,
// viewer-first-window.png, viewer-after-hand-over.png).

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include "testing/child_process.h"
#include "testing/temp_environment.h"
#include "testing/window_pixels.h"
#include "testing/x_desktop.h"

namespace {

using velmora::testing::Pixels;
using velmora::testing::XDesktop;

long ParentOf(long pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // A process that has just ended has no stat left to read.
    const std::size_t nameEnd = text.rfind(')');
    if (nameEnd == std::string::npos || nameEnd + 2 > text.size()) return 0;
    std::istringstream rest(text.substr(nameEnd + 2));
    std::string state;
    long parent = 0;
    rest >> state >> parent;
    return parent;
}

Pixels Desktop(int width, int height) {
    Pixels desktop;
    desktop.width = width;
    desktop.height = height;
    desktop.argb.assign(static_cast<std::size_t>(width) * height, 0xFF5A6E82u);
    return desktop;
}

void Save(const Pixels& pixels, const char* name) {
    if (const char* folder = std::getenv("VELMORA_SCREENSHOT_DIR")) {
        EXPECT_TRUE(pixels.SavePng(std::string(folder) + "/" + name));
    }
}

TEST(ViewerOnTheDesktop, ShowsItsWindowTakesAHandedOverDrawingAndEndsWhenClosed) {
    XDesktop desktop;
    if (!desktop.connected()) GTEST_SKIP() << "needs a desktop (run under xvfb-run)";
    velmora::testing::TempEnvironment environment;
    velmora::testing::ChildProcess viewer(std::vector<std::string>{});  // the viewer, without arguments

    Pixels splash;
    Pixels first;
    Pixels previous;
    unsigned long mainWindow = 0;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (first.empty() && std::chrono::steady_clock::now() < deadline) {
        for (const unsigned long window : desktop.StackingOrder()) {
            const long owner = desktop.WindowProcess(window);
            if (owner == viewer.pid() && first.empty()) {
                // Painted, and painted the same twice in a row: the window has settled.
                Pixels shown = desktop.ShownPixels(window);
                if (shown.DistinctColours(51) > 20 && shown.argb == previous.argb) {
                    first = std::move(shown);
                    mainWindow = window;
                } else if (!shown.empty()) {
                    previous = std::move(shown);
                }
            } else if (owner > 0 && ParentOf(owner) == viewer.pid() && splash.empty()) {
                Pixels own = velmora::testing::CaptureWindow(window);
                if (own.DistinctColours(51) > 20) splash = std::move(own);
            }
        }
        std::this_thread::yield();
    }
    ASSERT_FALSE(first.empty()) << "no window of the viewer was shown";
    // The splash may come and go between two looks on a busy machine; the splash's own display
    // test checks it. Seen here, it is saved with the rest.
    if (!splash.empty()) Save(splash.Over(Desktop(splash.width + 60, splash.height + 60), 30, 30), "viewer-splash.png");
    Save(first, "viewer-first-window.png");
    EXPECT_GE(first.width, 800);
    EXPECT_GE(first.height, 500);
    EXPECT_NE(mainWindow, 0u);

    // A second start brings the first one up and ends; one with a drawing hands it over, and
    // the first window opens it.
    {
        velmora::testing::ChildProcess plain(std::vector<std::string>{});
        EXPECT_EQ(plain.Wait(std::chrono::seconds(20)), 0);
    }
    {
        velmora::testing::ChildProcess second(std::vector<std::string>{"doubleClickFile", VELMORA_DRAWING});
        EXPECT_EQ(second.Wait(std::chrono::seconds(30)), 0);
    }
    Pixels opened;
    Pixels settling;
    const auto openDeadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (opened.empty() && std::chrono::steady_clock::now() < openDeadline) {
        Pixels shown = desktop.ShownPixels(mainWindow);
        if (!shown.empty() && shown.argb != first.argb && shown.argb == settling.argb) opened = std::move(shown);
        else if (!shown.empty()) settling = std::move(shown);
        std::this_thread::yield();
    }
    ASSERT_FALSE(opened.empty()) << "the first window did not change after the hand-over";
    Save(opened, "viewer-after-hand-over.png");

    // Closed as a window manager closes it, the viewer tears down and ends.
    desktop.AskToClose(mainWindow);
    EXPECT_EQ(viewer.Wait(std::chrono::seconds(20)), 0) << "the viewer ends when its window is closed";
}

}  // namespace
