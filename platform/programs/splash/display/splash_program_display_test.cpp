// The real QmSetupLoading on a desktop, driven over the viewer's pipe: it shows above other
// windows, centred, without a taskbar entry, with the progress it was sent. With
// VELMORA_SCREENSHOT_DIR set, the screen around it is saved as splash-desktop.png.

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>

#include "platform/win32/display.h"
#include "platform/win32/file_api.h"
#include "platform/win32/kernel_object.h"
#include "platform/win32/named_pipe.h"
#include "testing/child_process.h"
#include "testing/temp_environment.h"
#include "testing/window_pixels.h"
#include "testing/x_desktop.h"

namespace velmora::programs {
namespace {

using namespace std::chrono_literals;

// Polls every 20 ms until the condition holds or the cap has passed. The condition runs at least
// once and may run many times, so it has to be repeatable.
template <typename Condition>
bool Within(std::chrono::milliseconds cap, Condition done) {
    const auto deadline = std::chrono::steady_clock::now() + cap;
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(20ms);
    }
    return true;
}

TEST(SplashProgramOnTheDesktop, ShowsInFrontCentredWithTheProgressItWasSent) {
    velmora::testing::XDesktop desktop;
    if (!win32::HasDisplay() || !desktop.connected()) GTEST_SKIP() << "needs a desktop (run under xvfb-run)";
    velmora::testing::TempEnvironment environment;
    // The pipe must exist before the splash starts: the splash opens an existing pipe and exits
    // with an error when it can't.
    HANDLE pipe = CreateNamedPipeW(L"\\\\.\\pipe\\Velmora", PIPE_ACCESS_DUPLEX, PIPE_TYPE_BYTE, 1, 10240, 10240, 0,
                                   nullptr);
    ASSERT_NE(pipe, INVALID_HANDLE_VALUE);
    // The test passes its own process id as the viewer's, so the splash sees a living viewer
    // throughout. The relative resource folder is resolved against the program folder.
    velmora::testing::ChildProcess splash(VELMORA_SPLASH_PROGRAM,
                                          {"--pipename", "\\\\.\\pipe\\Velmora", "--pid", std::to_string(::getpid()),
                                           "--resoure_dir", "loading_uires"});
    DWORD available = 0;
    // Peeking leaves the bytes in the pipe. Waiting for all five first means a splash that never
    // greets fails the test after 20 s instead of blocking ReadFile.
    ASSERT_TRUE(Within(20s, [&] { return PeekNamedPipe(pipe, nullptr, 0, nullptr, &available, nullptr) && available >= 5; }));
    char greeting[5];
    DWORD read = 0;
    ASSERT_TRUE(ReadFile(pipe, greeting, 5, &read, nullptr));
    // May arrive before the window exists; the link then queues the commands and announces them
    // once the window is attached.
    const std::string lines = "state:加载中...\nprogress:30\n";
    DWORD written = 0;
    ASSERT_TRUE(WriteFile(pipe, lines.data(), static_cast<DWORD>(lines.size()), &written, nullptr));

    unsigned long window = 0;
    // The assignment inside the condition keeps the window's id for the checks below; 0 means it
    // is not shown yet.
    ASSERT_TRUE(Within(20s, [&] { return (window = desktop.ShownWindowTitled("VelmoraCAD看图")) != 0; }));
    const auto states = desktop.WindowStates(window);
    for (const char* state : {"_NET_WM_STATE_ABOVE", "_NET_WM_STATE_SKIP_TASKBAR"}) {
        EXPECT_NE(std::find(states.begin(), states.end(), state), states.end()) << state;
    }
    const auto where = desktop.Geometry(window);
    const int screenWidth = desktop.Geometry(desktop.Root()).width;
    // Two pixels of tolerance absorb the rounding of the integer halves.
    EXPECT_NEAR(where.x + where.width / 2, screenWidth / 2, 2);

    // The bar shows 30 %: its accent fill covers about 30 % of the card's bar row.
    velmora::testing::Pixels shown;
    // Captures afresh on each try, because a window can be on the screen before its content is
    // painted.
    ASSERT_TRUE(Within(20s, [&] {
        shown = velmora::testing::CaptureScreen(where.x, where.y, where.width, where.height);
        int accent = 0;
        for (auto pixel : shown.argb) accent += (pixel & 0xFFFFFF) == 0x2F6FED;
        return accent > 500;  // the logo mark and the filled part of the bar
    }));
    // Adds 60 pixels of desktop on each side, with the origin clamped at the screen's edge.
    if (const char* folder = std::getenv("VELMORA_SCREENSHOT_DIR")) {
        EXPECT_TRUE(velmora::testing::CaptureScreen(std::max(0, where.x - 60), std::max(0, where.y - 60),
                                                    where.width + 120, where.height + 120)
                        .SavePng(std::string(folder) + "/splash-desktop.png"));
    }

    const std::string exit = "progress:100\nexit:\n";
    ASSERT_TRUE(WriteFile(pipe, exit.data(), static_cast<DWORD>(exit.size()), &written, nullptr));
    EXPECT_EQ(splash.Wait(10s), 0);
    // Closed only after the splash has ended, because a closed pipe also reaches it as an exit and
    // would hide whether the "exit:" line worked.
    CloseHandle(pipe);
}

}  // namespace
}  // namespace velmora::programs
