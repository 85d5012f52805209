#include "platform/win32/timer.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "platform/win32/test_window.h"
#include "platform/win32/win32.h"

namespace velmora::win32 {
namespace {

using testing::CreateTestWindow;
using testing::Procedure;
using testing::PumpPending;

std::vector<std::pair<int, UINT_PTR>>* g_thread_timer_log = nullptr;
std::uint64_t g_now = 0;

void ThreadTimerProc(HWND, UINT, UINT_PTR id, DWORD) { g_thread_timer_log->push_back({static_cast<int>(g_now), id}); }

TEST(Timers, FireInDueOrderUnderAVirtualClockAndCoalesce) {
    ScopedVirtualClock clock(1000);
    std::vector<std::pair<int, UINT_PTR>> fired;  // (virtual time, id)
    Procedure procedure = [&](HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) -> LRESULT {
        if (message == WM_TIMER) fired.push_back({static_cast<int>(clock.clock().NowMs() - 1000), wparam});
        return DefWindowProcW(hwnd, message, wparam, lparam);
    };
    HWND hwnd = CreateTestWindow(&procedure);
    PumpPending();
    SetTimer(hwnd, 0xFFFFFFFF, 250, nullptr);  // any 32-bit id
    SetTimer(hwnd, 1, 100, nullptr);
    MSG msg;
    EXPECT_FALSE(PeekMessageW(&msg, nullptr, 0, 0, PM_NOREMOVE));

    for (int step = 0; step < 6; ++step) {
        clock.Advance(50);
        PumpPending();
    }
    EXPECT_EQ(fired, (std::vector<std::pair<int, UINT_PTR>>{{100, 1}, {200, 1}, {250, 0xFFFFFFFF}, {300, 1}}));

    // Many periods pass unseen: one WM_TIMER per timer, the earlier-due first.
    fired.clear();
    clock.Advance(1000);
    PumpPending();
    EXPECT_EQ(fired, (std::vector<std::pair<int, UINT_PTR>>{{1300, 1}, {1300, 0xFFFFFFFF}}));

    // Posted messages come before timers.
    fired.clear();
    clock.Advance(100);
    PostMessageW(hwnd, WM_USER, 0, 0);
    ASSERT_TRUE(PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(msg.message, WM_USER);
    ASSERT_TRUE(PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(msg.message, WM_TIMER);

    EXPECT_TRUE(KillTimer(hwnd, 1));
    EXPECT_FALSE(KillTimer(hwnd, 1));
    DestroyWindow(hwnd);  // takes its remaining timer with it
    clock.Advance(10000);
    EXPECT_FALSE(PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE));
}

TEST(Timers, ThreadTimersCallTheirProcedureAndResettingRestarts) {
    ScopedVirtualClock clock;
    std::vector<std::pair<int, UINT_PTR>> log;
    g_thread_timer_log = &log;
    UINT_PTR id = SetTimer(nullptr, 0, 30, ThreadTimerProc);
    ASSERT_NE(id, 0u);
    clock.Advance(20);
    g_now = 20;
    EXPECT_EQ(SetTimer(nullptr, 0, 30, ThreadTimerProc) != id, true);  // a new thread timer each time
    KillTimer(nullptr, id + 1);
    clock.Advance(10);
    g_now = 30;
    PumpPending();
    EXPECT_EQ(log, (std::vector<std::pair<int, UINT_PTR>>{{30, id}}));
    KillTimer(nullptr, id);

    Procedure plain;
    HWND hwnd = CreateTestWindow(&plain);
    PumpPending();
    SetTimer(hwnd, 5, 100, nullptr);
    clock.Advance(90);
    SetTimer(hwnd, 5, 100, nullptr);  // restarts
    clock.Advance(90);
    MSG msg;
    EXPECT_FALSE(PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE));
    clock.Advance(10);
    EXPECT_TRUE(PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE));
    DestroyWindow(hwnd);
}

TEST(Timers, AWaitingLoopWakesWhenTheVirtualClockReachesATimer) {
    ScopedVirtualClock clock;
    Procedure plain;
    HWND hwnd = CreateTestWindow(&plain);
    PumpPending();
    SetTimer(hwnd, 7, 500, nullptr);
    std::thread advancer([&] { clock.Advance(500); });
    MSG msg;
    ASSERT_EQ(GetMessageW(&msg, nullptr, 0, 0), TRUE);  // blocks until the clock moves
    EXPECT_EQ(msg.message, WM_TIMER);
    EXPECT_EQ(msg.wParam, 7u);
    advancer.join();
    DestroyWindow(hwnd);
}

TEST(Timers, OnlyTheOwningThreadMaySetAWindowTimer) {
    Procedure plain;
    HWND hwnd = CreateTestWindow(&plain);
    UINT_PTR result = 1;
    std::thread([&] { result = SetTimer(hwnd, 1, 10, nullptr); }).join();
    EXPECT_EQ(result, 0u);
    EXPECT_EQ(SetTimer(reinterpret_cast<HWND>(0x5550), 1, 10, nullptr), 0u);
    DestroyWindow(hwnd);
}

}  // namespace
}  // namespace velmora::win32
