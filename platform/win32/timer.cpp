#include "platform/win32/timer.h"

#include <algorithm>
#include <atomic>

#include "platform/win32/last_error.h"
#include "platform/win32/message_clock.h"
#include "platform/win32/window_store.h"

using namespace velmora::win32;
using namespace velmora::win32::detail;

namespace {

std::atomic<UINT_PTR> g_next_thread_timer{0x7FF0};

std::shared_ptr<ThreadQueue> OwnQueueOf(HWND hwnd) {
    if (!hwnd) return CurrentQueue();
    std::lock_guard lock(World().mutex);
    Window* window = FindOwnWindowLocked(hwnd);
    if (!window) return nullptr;
    return window->queue;
}

}  // namespace

UINT_PTR SetTimer(HWND hwnd, UINT_PTR id, UINT elapse_ms, TIMERPROC proc) {
    auto queue = OwnQueueOf(hwnd);
    if (!queue) return 0;
    if (!hwnd) id = g_next_thread_timer.fetch_add(1);
    elapse_ms = std::clamp(elapse_ms, USER_TIMER_MINIMUM, USER_TIMER_MAXIMUM);
    Timer timer;
    timer.hwnd = hwnd;
    timer.id = id;
    timer.interval = elapse_ms;
    timer.due = GetMessageClock()->NowMs() + elapse_ms;
    timer.proc = proc;
    {
        std::lock_guard lock(queue->mutex);
        auto it = std::find_if(queue->timers.begin(), queue->timers.end(),
                               [&](const Timer& t) { return t.hwnd == hwnd && t.id == id; });
        if (it != queue->timers.end()) {
            *it = timer;  // setting an existing timer again restarts it
        } else {
            queue->timers.push_back(timer);
        }
    }
    queue->WakeWaiters();
    return (hwnd && id == 0) ? 1 : id;
}

BOOL KillTimer(HWND hwnd, UINT_PTR id) {
    auto queue = OwnQueueOf(hwnd);
    if (!queue) return FALSE;
    std::lock_guard lock(queue->mutex);
    auto removed = std::erase_if(queue->timers, [&](const Timer& t) { return t.hwnd == hwnd && t.id == id; });
    if (removed == 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    return TRUE;
}
