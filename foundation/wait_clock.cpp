/*
 * Supplies ticks and sleeps from an installed clock or, where its member is empty, from the real
 * system. One mutex guards the shared clock.
 */
#include "foundation/wait_clock.h"

#include <algorithm>
#include <chrono>
#include <mutex>

#include "platform/win32/tick_count.h"

namespace {

std::mutex g_mutex;
WaitClock g_clock;

}  // namespace

WaitClock SetWaitClockForTesting(WaitClock clock) {
    std::lock_guard lock(g_mutex);
    std::swap(g_clock, clock);
    // After the swap the parameter holds the previous clock, ready to be passed back in later.
    return clock;
}

DWORD WaitTicks() {
    std::function<DWORD()> ticks;
    {
        std::lock_guard lock(g_mutex);
        // Copied under the lock and called outside it, so a clock function may itself use this
        // module without deadlock.
        ticks = g_clock.ticks;
    }
    return ticks ? ticks() : GetTickCount();
}

void WaitSleep(DWORD milliseconds) {
    WaitSleepUnless(milliseconds, [](DWORD ms) { Sleep(ms); });
}

DWORD WaitSleepUnless(DWORD milliseconds, const std::function<void(DWORD)>& wait) {
    std::function<void(DWORD)> sleep;
    {
        std::lock_guard lock(g_mutex);
        sleep = g_clock.sleep;
    }
    if (sleep) {
        sleep(milliseconds);
        return milliseconds;
    }
    // The steady clock is not moved by changes to the system time.
    const auto start = std::chrono::steady_clock::now();
    wait(milliseconds);
    const auto spent = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
    return static_cast<DWORD>(std::clamp<long long>(spent.count(), 1, milliseconds));
}
