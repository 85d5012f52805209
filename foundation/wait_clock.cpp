#include "foundation/wait_clock.h"

#include <mutex>

#include "platform/win32/tick_count.h"

namespace {

std::mutex g_mutex;
WaitClock g_clock;

}  // namespace

WaitClock SetWaitClockForTesting(WaitClock clock) {
    std::lock_guard lock(g_mutex);
    std::swap(g_clock, clock);
    return clock;
}

DWORD WaitTicks() {
    std::function<DWORD()> ticks;
    {
        std::lock_guard lock(g_mutex);
        ticks = g_clock.ticks;
    }
    return ticks ? ticks() : GetTickCount();
}

void WaitSleep(DWORD milliseconds) {
    std::function<void(DWORD)> sleep;
    {
        std::lock_guard lock(g_mutex);
        sleep = g_clock.sleep;
    }
    if (sleep) {
        sleep(milliseconds);
    } else {
        Sleep(milliseconds);
    }
}
