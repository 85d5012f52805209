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
// Sleeps up to `milliseconds` through `wait`, the caller's own wait that ends early once what it
// waits for has happened; under a testing clock the clock's sleep stands in for it, and the
// caller looks again itself. Returns the milliseconds spent (at least 1).
DWORD WaitSleepUnless(DWORD milliseconds, const std::function<void(DWORD)>& wait);
