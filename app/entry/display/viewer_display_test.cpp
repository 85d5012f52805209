// The viewer started as a user starts it: its splash, then its first window. With
// VELMORA_SCREENSHOT_DIR set, both are saved there (viewer-splash.png, viewer-first-window.png).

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
    std::istringstream rest(text.substr(text.rfind(')') + 2));
    std::string state;
    long parent = 0;
    rest >> state >> parent;
    return parent;
}

// Colours on the picture: a painted window is not one flat colour.
int Colours(const Pixels& pixels) {
    std::vector<std::uint32_t> seen;
    for (const auto pixel : pixels.argb) {
        if (std::find(seen.begin(), seen.end(), pixel) == seen.end()) seen.push_back(pixel);
        if (seen.size() > 50) break;
    }
    return static_cast<int>(seen.size());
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

TEST(ViewerOnTheDesktop, ShowsItsSplashThenItsFirstWindow) {
    XDesktop desktop;
    if (!desktop.connected()) GTEST_SKIP() << "needs a desktop (run under xvfb-run)";
    velmora::testing::TempEnvironment environment;
    velmora::testing::ChildProcess viewer(std::vector<std::string>{});  // the viewer, without arguments

    Pixels splash;
    Pixels first;
    Pixels previous;
    unsigned long mainWindow = 0;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while ((splash.empty() || first.empty()) && std::chrono::steady_clock::now() < deadline) {
        for (const unsigned long window : desktop.StackingOrder()) {
            const long owner = desktop.WindowProcess(window);
            if (owner == viewer.pid() && first.empty()) {
                // Painted, and painted the same twice in a row: the window has settled.
                Pixels shown = desktop.ShownPixels(window);
                if (Colours(shown) > 20 && shown.argb == previous.argb) {
                    first = std::move(shown);
                    mainWindow = window;
                } else if (!shown.empty()) {
                    previous = std::move(shown);
                }
            } else if (owner > 0 && ParentOf(owner) == viewer.pid() && splash.empty()) {
                Pixels own = velmora::testing::CaptureWindow(window);
                if (Colours(own) > 20) splash = std::move(own);
            }
        }
        std::this_thread::yield();
    }
    ASSERT_FALSE(splash.empty()) << "no splash was shown";
    ASSERT_FALSE(first.empty()) << "no window of the viewer was shown";
    Save(splash.Over(Desktop(splash.width + 60, splash.height + 60), 30, 30), "viewer-splash.png");
    Save(first, "viewer-first-window.png");
    EXPECT_GE(first.width, 800);
    EXPECT_GE(first.height, 500);
    EXPECT_NE(mainWindow, 0u);
    viewer.Kill();
    viewer.Wait();
}

}  // namespace
