/*
 * Runs the desktop helpers against a real window, a forced elevation state and a full semaphore.
 * The window test goes from finding to centring to activating the same window, so its later checks
 * depend on the earlier moves. The semaphore test replaces the wait clock, which lets it count the
 * retries and free a place at a chosen moment.
 */
#include "foundation/desktop_utilities.h"

#include <gtest/gtest.h>

#include "foundation/wait_clock.h"
#include "platform/win32/elevation.h"
#include "platform/win32/semaphore.h"
#include "platform/win32/thread_id.h"
#include "platform/win32/window.h"
#include "platform/win32/window_constants.h"
#include "testing/temp_environment.h"

namespace {

TEST(DesktopUtilitiesTest, WindowFoundByTitleAloneAndCentredOnlyWhenNeeded) {
    velmora::testing::TempEnvironment environment;
    WNDCLASSEXW window_class;
    window_class.lpfnWndProc = DefWindowProcW;
    window_class.lpszClassName = L"DesktopTestClass";
    RegisterClassExW(&window_class);
    HWND window = CreateWindowExW(0, L"DesktopTestClass", L"Centred", WS_OVERLAPPEDWINDOW, 10, 20, 100, 50, nullptr,
                                  nullptr, nullptr, nullptr);
    ASSERT_NE(window, nullptr);
    // An empty class or title is passed on as null, so either one alone must find the window.
    EXPECT_EQ(FindWindowNow(L"", L"Centred"), window);
    EXPECT_EQ(FindWindowNow(L"DesktopTestClass", L""), window);
    EXPECT_EQ(GetWindowTextOf(window), L"Centred");
    EXPECT_EQ(GetClassNameOfA(window), "DesktopTestClass");
    EXPECT_EQ(GetWindowTextOf(nullptr), L"");
    EXPECT_EQ(GetWindowTextTimeout(window, 1000), L"Centred");

    const RECT area{0, 0, 300, 200};
    // The window is 100 by 50, so it belongs at 0 - 50 + 150 = 100 and 0 - 25 + 100 = 75.
    EXPECT_TRUE(CenterWindowInRect(window, area, false, false));
    RECT placed;
    GetWindowRect(window, &placed);
    EXPECT_EQ(placed.left, 100);
    EXPECT_EQ(placed.top, 75);
    EXPECT_FALSE(CenterWindowInRect(window, area, false, false));  // already there
    // With force set the window is placed again and true returned, although its position does not
    // change.
    EXPECT_TRUE(CenterWindowInRect(window, area, false, true));
    EXPECT_TRUE(ActivateWindow(window, HWND_TOP));
    EXPECT_EQ(GetForegroundWindow(), window);
    EXPECT_TRUE(ForceForegroundWindow(window, HWND_TOP, 100, nullptr));
    DestroyWindow(window);
}

TEST(DesktopUtilitiesTest, ElevationOfProcesses) {
    velmora::win32::SetElevationForTesting(true);
    EXPECT_TRUE(IsProcessElevated(GetCurrentProcessId()));
    velmora::win32::SetElevationForTesting(false);
    EXPECT_FALSE(IsProcessElevated(GetCurrentProcessId()));
    velmora::win32::SetElevationForTesting(std::nullopt);
    EXPECT_FALSE(IsProcessElevated(0x7FFFFFF0));  // no such process: not a refusal
    EXPECT_FALSE(IsWow64());
}

TEST(DesktopUtilitiesTest, SemaphoreReleaseRetriesWhileFull) {
    // Created with its count at the maximum of 1, so the first release must fail.
    HANDLE semaphore = CreateSemaphoreW(nullptr, 1, 1, nullptr);
    int retries = 0;
    const WaitClock previous = SetWaitClockForTesting({nullptr, [&](DWORD ms) {
                                                           EXPECT_EQ(ms, 20u);
                                                           // The third wait takes the only count, so the fourth
                                                           // release succeeds and reports a previous count of
                                                           // 0.
                                                           if (++retries == 3) WaitForSingleObject(semaphore, 0);
                                                       }});
    LONG before = -1;
    EXPECT_TRUE(ReleaseSemaphoreRetry(semaphore, 1, &before));
    // Put back before the test ends, because the lambda refers to this test's local variables.
    SetWaitClockForTesting(previous);
    EXPECT_EQ(retries, 3);
    EXPECT_EQ(before, 0);
    EXPECT_FALSE(ReleaseSemaphoreRetry(nullptr, 1, nullptr));
    EXPECT_FALSE(ReleaseSemaphoreRetry(semaphore, 0, nullptr));  // another failure is not retried
    CloseHandle(semaphore);
}

}  // namespace
