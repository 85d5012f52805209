#pragma once
// The tick count and the sleep that the polling waits of the utility library use (window search,
// splash greeting, semaphore retries). Tests replace them so that no test sleeps for a time-out.

#include <functional>

#include "platform/win32/base_types.h"

struct WaitClock {
    std::function<DWORD()> ticks;      // GetTickCount by default
    std::function<void(DWORD)> sleep;  // Sleep by default
};

// Installs a clock for the process; empty members restore the real ones. Returns the previous.
WaitClock SetWaitClockForTesting(WaitClock clock);
DWORD WaitTicks();
void WaitSleep(DWORD milliseconds);
