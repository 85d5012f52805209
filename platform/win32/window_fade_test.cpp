#include "platform/win32/window_fade.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/win32/test_window.h"
#include "platform/win32/win32.h"

namespace velmora::win32 {
namespace {

using testing::CreateTestWindow;
using testing::Procedure;
using testing::PumpPending;

// The window shows at once, transparent, and grows opaque with the clock while its own messages
// keep coming; it ends fully opaque and its timer is gone.
TEST(WindowFade, AWindowFadesInOnItsClockWhileItsLoopRuns) {
    ScopedVirtualClock clock(500);
    int posted = 0;
    Procedure procedure = [&](HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) -> LRESULT {
        if (message == WM_USER) ++posted;
        return DefWindowProcW(hwnd, message, wparam, lparam);
    };
    HWND hwnd = CreateTestWindow(&procedure);
    EXPECT_EQ(WindowFadeAlpha(hwnd), 255);
    ASSERT_TRUE(AnimateWindow(hwnd, 80, AW_BLEND));
    EXPECT_TRUE(IsWindowVisible(hwnd));
    EXPECT_NE(GetForegroundWindow(), hwnd);  // shown without activating
    std::vector<int> steps{WindowFadeAlpha(hwnd)};
    for (int i = 0; i < 5; ++i) {
        clock.Advance(20);
        PostMessageW(hwnd, WM_USER, 0, 0);
        PumpPending();
        steps.push_back(WindowFadeAlpha(hwnd));
    }
    EXPECT_EQ(steps, (std::vector<int>{0, 63, 127, 191, 255, 255}));
    EXPECT_EQ(posted, 5);
    EXPECT_FALSE(KillTimer(hwnd, 0x7FFFFADE)) << "the fade's timer outlived the fade";

    // Fading again starts from transparent; no time at all shows the window opaque at once.
    ASSERT_TRUE(AnimateWindow(hwnd, 80, AW_BLEND | AW_ACTIVATE));
    EXPECT_EQ(WindowFadeAlpha(hwnd), 0);
    EXPECT_EQ(GetForegroundWindow(), hwnd);
    ASSERT_TRUE(AnimateWindow(hwnd, 0, AW_BLEND));
    EXPECT_EQ(WindowFadeAlpha(hwnd), 255);
    DestroyWindow(hwnd);
}

TEST(WindowFade, OnlyTheBlendIsSupported) {
    HWND hwnd = CreateTestWindow(nullptr);
    for (DWORD flags : {DWORD{0}, AW_HIDE | AW_BLEND, AW_ACTIVATE, DWORD{0x00000004} /* a slide */}) {
        SetLastError(0);
        EXPECT_FALSE(AnimateWindow(hwnd, 80, flags)) << flags;
        EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
    }
    EXPECT_FALSE(IsWindowVisible(hwnd));
    EXPECT_EQ(WindowFadeAlpha(hwnd), 255);
    DestroyWindow(hwnd);
    EXPECT_FALSE(AnimateWindow(hwnd, 80, AW_BLEND));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_WINDOW_HANDLE);
}

}  // namespace
}  // namespace velmora::win32
