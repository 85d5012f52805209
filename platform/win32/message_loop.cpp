/*
 * Moves messages between threads and windows. Posted messages wait in the target thread's queue
 * until Retrieve hands them out, and DispatchMessageW then calls the window procedure. Sent
 * messages skip that queue: within one thread the procedure is called directly, while across
 * threads the sender waits until the receiver serves the call inside Retrieve. A thread that stops
 * retrieving messages therefore holds up its senders. Queue state is guarded by the queue's mutex,
 * which is released before window procedures run, since these may post, send or retrieve messages
 * themselves.
 */
#include "platform/win32/message_loop.h"

#include <chrono>
#include <map>

#include "platform/win32/input.h"
#include "platform/win32/last_error.h"
#include "platform/win32/message_clock.h"
#include "platform/win32/thread_id.h"
#include "platform/win32/tick_count.h"
#include "platform/win32/window.h"
#include "platform/win32/window_store.h"

using namespace velmora::win32;
using namespace velmora::win32::detail;

namespace velmora::win32::detail {

LRESULT DeliverSentMessage(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam, bool from_this_thread) {
    CallWndProcHooks(hwnd, message, wparam, lparam, from_this_thread);
    WNDPROC proc;
    DWORD thread_id;
    // The procedure is looked up after the hooks have run, so a window that a hook destroyed
    // yields 0 instead of a call to a stale procedure.
    if (!ProcedureOf(hwnd, &proc, &thread_id)) return 0;
    return CallWindowProcW(proc, hwnd, message, wparam, lparam);
}

}  // namespace velmora::win32::detail

namespace {

// As a window filter, -1 selects just the messages that belong to no window, such as those from
// PostThreadMessageW.
HWND const kThreadMessagesOnly = reinterpret_cast<HWND>(-1);

bool Matches(const MSG& msg, HWND filter, UINT filter_min, UINT filter_max) {
    if (filter == kThreadMessagesOnly) {
        if (msg.hwnd) return false;
    } else if (filter && msg.hwnd != filter) {
        return false;
    }
    // A range of 0 to 0 means no range filter; otherwise both ends are included. A null window
    // filter accepts messages for windows and for the thread alike.
    if (filter_min == 0 && filter_max == 0) return true;
    return msg.message >= filter_min && msg.message <= filter_max;
}

MSG MakeMessage(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
    MSG msg;
    msg.hwnd = hwnd;
    msg.message = message;
    msg.wParam = wparam;
    msg.lParam = lparam;
    msg.time = GetTickCount();
    GetCursorPos(&msg.pt);
    return msg;
}

// The wheel messages are left out because this test decides whether WM_SETCURSOR is sent, and
// turning the wheel does not move the pointer.
bool IsMouseMessage(UINT message) {
    return message >= WM_MOUSEFIRST && message <= WM_MOUSELAST && message != WM_MOUSEWHEEL && message != WM_MOUSEHWHEEL;
}

// Finds a window of the queue's thread that needs painting; queue mutex held.
bool TakePaint(ThreadQueue& queue, HWND filter, UINT filter_min, UINT filter_max, MSG* out) {
    // A returned window keeps its entry, so WM_PAINT comes again until its update rectangle is
    // empty. Only then, or when the window is gone, is the entry erased.
    for (auto it = queue.needs_paint.begin(); it != queue.needs_paint.end();) {
        MSG msg = MakeMessage(*it, WM_PAINT, 0, 0);
        bool paintable;
        bool gone;
        {
            // The world mutex is taken while the queue mutex is held. Code that holds the world
            // mutex must not wait for a queue mutex, or the two could deadlock.
            std::lock_guard lock(World().mutex);
            Window* window = FindWindowLocked(*it);
            gone = !window || IsEmptyRect(window->update);
            // A hidden window stays listed, so its pending paint is served once it becomes
            // visible.
            paintable = !gone && IsVisibleLocked(*window);
        }
        if (gone) {
            it = queue.needs_paint.erase(it);
            continue;
        }
        if (paintable && Matches(msg, filter, filter_min, filter_max)) {
            *out = msg;
            return true;
        }
        ++it;
    }
    return false;
}

// The timer due first (earliest due time, then setting order); queue mutex held.
Timer* DueTimer(ThreadQueue& queue, HWND filter, UINT filter_min, UINT filter_max, std::uint64_t now,
                std::uint64_t* next_due) {
    // Besides the due timer, the scan reports the earliest future due time among matching timers,
    // which bounds the sleep. UINT64_MAX means there is none.
    Timer* due = nullptr;
    *next_due = UINT64_MAX;
    for (auto& timer : queue.timers) {
        MSG probe;
        probe.hwnd = timer.hwnd;
        probe.message = WM_TIMER;
        if (!Matches(probe, filter, filter_min, filter_max)) continue;
        if (timer.due <= now) {
            if (!due || timer.due < due->due) due = &timer;
        } else {
            *next_due = std::min(*next_due, timer.due);
        }
    }
    return due;
}

enum class Wait { kNo, kYes };

// The heart of GetMessageW, PeekMessageW and WaitMessage: serves calls from other threads, then
// returns posted messages, the quit request, paint requests and due timers, in that order.
bool Retrieve(MSG* out, HWND filter, UINT filter_min, UINT filter_max, UINT remove, Wait wait) {
    auto queue = CurrentQueue();
    auto clock = GetMessageClock();
    std::unique_lock lock(queue->mutex);
    // The waiter is polled once per call, before the queue is examined, so that what it adds is
    // seen in this pass. The lock is dropped because the waiter may need the queue itself.
    if (QueueWaiter* waiter = queue->waiter.load()) {
        const bool busy = !queue->posted.empty();
        lock.unlock();
        waiter->Poll(busy);
        lock.lock();
    }
    for (;;) {
        if (!queue->incoming.empty()) {
            auto call = queue->incoming.front();
            queue->incoming.pop_front();
            lock.unlock();
            ServeCall(call);
            lock.lock();
            // The served call ran without the lock and may have changed anything in the queue, so
            // the search starts over. Calls from other threads thus go ahead of posted messages,
            // whatever the filter.
            continue;
        }
        for (auto it = queue->posted.begin(); it != queue->posted.end(); ++it) {
            if (!Matches(it->msg, filter, filter_min, filter_max)) continue;
            *out = it->msg;
            // A peek without PM_REMOVE leaves the message queued and skips the input handling
            // below, which thus happens once, on removal.
            if (!(remove & PM_REMOVE)) return true;
            // Copied before the erase, which invalidates the iterator, because the entry is still
            // needed after the lock is released.
            QueuedMessage taken = *it;
            queue->posted.erase(it);
            lock.unlock();
            if (taken.input) {
                TakeInputMessage(taken);
                // The window gets the chance to set its cursor before the mouse message is
                // returned. While a window has the mouse captured, this is skipped.
                if (IsMouseMessage(taken.msg.message) && taken.msg.message != WM_MOUSELEAVE && !GetCapture()) {
                    DeliverSentMessage(taken.msg.hwnd, WM_SETCURSOR, reinterpret_cast<WPARAM>(taken.msg.hwnd),
                                       MAKELPARAM(HTCLIENT, static_cast<int>(taken.msg.message)), true);
                }
            }
            return true;
        }
        // Reached when no posted message matches, so messages posted before or after
        // PostQuitMessage are still delivered first. The filter does not apply to the quit
        // request, and a peek without PM_REMOVE leaves it pending.
        if (queue->quit) {
            *out = MakeMessage(nullptr, WM_QUIT, static_cast<WPARAM>(queue->quit_code), 0);
            if (remove & PM_REMOVE) queue->quit = false;
            return true;
        }
        if (TakePaint(*queue, filter, filter_min, filter_max, out)) return true;
        const std::uint64_t now = clock->NowMs();
        std::uint64_t next_due;
        if (Timer* timer = DueTimer(*queue, filter, filter_min, filter_max, now, &next_due)) {
            *out = MakeMessage(timer->hwnd, WM_TIMER, timer->id, reinterpret_cast<LPARAM>(timer->proc));
            if (remove & PM_REMOVE) {
                // Coalesced like Windows: one WM_TIMER however many periods have passed.
                const std::uint64_t late = now - timer->due;
                // The next due time stays on the timer's original grid and lies after now. With an
                // interval of 100, due at 1000 and now at 1250, late is 250, so 3 periods are
                // added and the timer is next due at 1300.
                timer->due += timer->interval * (late / timer->interval + 1);
            }
            return true;
        }
        if (wait == Wait::kNo) return false;
        // Under a virtual clock a real-time sleep would say nothing about due timers, so the loop
        // sleeps until Advance wakes it.
        const bool timed = next_due != UINT64_MAX && !clock->IsVirtual();
        if (QueueWaiter* waiter = queue->waiter.load()) {
            lock.unlock();
            // The delay is capped at INT32_MAX to fit the int parameter. Waking early is harmless,
            // since the loop then computes the remaining time again.
            waiter->Wait(timed ? static_cast<int>(std::min<std::uint64_t>(next_due - now, INT32_MAX)) : -1);
            lock.lock();
        } else if (timed) {
            queue->wake.wait_for(lock, std::chrono::milliseconds(next_due - now));
        } else {
            // A wake without new work just leads to another pass and another sleep.
            queue->wake.wait(lock);
        }
        // The clock may have been replaced during the sleep; SetMessageClock wakes the queues so
        // that this line picks up the new one.
        clock = GetMessageClock();
    }
}

std::shared_ptr<ThreadQueue> TargetQueue(HWND hwnd) {
    auto queue = QueueOfWindow(hwnd);
    if (!queue) SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return queue;
}

}  // namespace

BOOL PostMessageW(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
    // Without a window the message goes to the calling thread's own queue and later arrives with a
    // null hwnd.
    if (!hwnd) return PostThreadMessageW(GetCurrentThreadId(), message, wparam, lparam);
    auto queue = QueueOfWindow(hwnd);
    if (!queue) {
        // A window unknown to this process may still be reachable through the bridge, which is
        // asked before the handle is reported as invalid.
        auto bridge = Bridge();
        if (bridge && bridge->IsRemoteWindow(hwnd))
            return bridge->PostRemote(hwnd, message, wparam, lparam) ? TRUE : FALSE;
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    QueuedMessage queued;
    queued.msg = MakeMessage(hwnd, message, wparam, lparam);
    // The queue can refuse a message even though the lookup above found it, so this result must be
    // checked too.
    if (!queue->Post(queued)) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    return TRUE;
}

BOOL PostThreadMessageW(DWORD thread_id, UINT message, WPARAM wparam, LPARAM lparam) {
    auto queue = thread_id == GetCurrentThreadId() ? CurrentQueue() : QueueOfThread(thread_id);
    QueuedMessage queued;
    queued.msg = MakeMessage(nullptr, message, wparam, lparam);
    if (!queue || !queue->Post(queued)) {
        SetLastError(ERROR_INVALID_THREAD_ID);
        return FALSE;
    }
    return TRUE;
}

namespace {

// Returns false with a result of 0 when a local window's message gets no answer. A timeout of 0
// means no limit. For a window of the calling thread the timeout has no effect, because its
// procedure runs directly on this stack.
bool SendWithTimeout(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam, DWORD timeout_ms, LRESULT* result) {
    *result = 0;
    WNDPROC proc;
    DWORD thread_id;
    if (!ProcedureOf(hwnd, &proc, &thread_id)) {
        auto bridge = Bridge();
        if (bridge && bridge->IsRemoteWindow(hwnd))
            return bridge->SendRemote(hwnd, message, wparam, lparam, timeout_ms, result);
        return false;
    }
    // Queuing the call here would deadlock: this thread would wait for itself to serve it.
    if (thread_id == GetCurrentThreadId()) {
        *result = DeliverSentMessage(hwnd, message, wparam, lparam, true);
        return true;
    }
    auto queue = TargetQueue(hwnd);
    if (!queue) return false;
    // Shared between sender and receiver, so a receiver that is still working when the sender
    // times out does not touch freed memory.
    auto call = std::make_shared<SentCall>();
    call->hwnd = hwnd;
    call->message = message;
    call->wparam = wparam;
    call->lparam = lparam;
    // The payload is copied into the call, and lparam is pointed at that copy. The receiver can
    // then read it even after the sender has given up and released its buffer. Other messages pass
    // lparam unchanged, so whatever it points to must outlive the handling.
    if (message == WM_COPYDATA && lparam) {
        const auto* block = reinterpret_cast<const COPYDATASTRUCT*>(lparam);
        const auto* bytes = static_cast<const unsigned char*>(block->lpData);
        if (bytes) call->copy_bytes.assign(bytes, bytes + block->cbData);
        call->copy_data = {block->dwData, block->cbData, bytes ? call->copy_bytes.data() : nullptr};
        call->lparam = reinterpret_cast<LPARAM>(&call->copy_data);
    }
    if (CallAndWait(queue, call, timeout_ms, result)) return true;
    SetLastError(ERROR_TIMEOUT);
    return false;
}

}  // namespace

LRESULT SendMessageW(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
    LRESULT result = 0;
    // The outcome is dropped, so a result of 0 may be the procedure's answer or a failed send.
    SendWithTimeout(hwnd, message, wparam, lparam, 0, &result);
    return result;
}

LRESULT SendMessageTimeoutW(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam, UINT, UINT timeout_ms,
                            DWORD_PTR* result) {
    LRESULT value = 0;
    // A time-out of 0 would mean "no limit" inside; Windows treats it as "answer at once or fail".
    const bool ok = SendWithTimeout(hwnd, message, wparam, lparam, timeout_ms ? timeout_ms : 1, &value);
    if (result) *result = static_cast<DWORD_PTR>(value);
    return ok ? TRUE : FALSE;
}

BOOL GetMessageW(MSG* msg, HWND hwnd, UINT filter_min, UINT filter_max) {
    if (!msg || (hwnd && hwnd != kThreadMessagesOnly && !IsWindow(hwnd))) {
        SetLastError(msg ? ERROR_INVALID_WINDOW_HANDLE : ERROR_INVALID_PARAMETER);
        // This is nonzero, so a loop that tests only for nonzero would go on with a message that
        // was not filled in.
        return -1;
    }
    Retrieve(msg, hwnd, filter_min, filter_max, PM_REMOVE, Wait::kYes);
    return msg->message == WM_QUIT ? FALSE : TRUE;
}

BOOL PeekMessageW(MSG* msg, HWND hwnd, UINT filter_min, UINT filter_max, UINT remove) {
    if (!msg) return FALSE;
    return Retrieve(msg, hwnd, filter_min, filter_max, remove, Wait::kNo) ? TRUE : FALSE;
}

BOOL WaitMessage() {
    MSG ignored;
    // Nothing is removed: the call returns once something can be retrieved, and the next
    // GetMessageW or PeekMessageW finds it. Calls from other threads are served while waiting.
    Retrieve(&ignored, nullptr, 0, 0, PM_NOREMOVE, Wait::kYes);
    return TRUE;
}

namespace {

// The character a key produces on a US layout, or 0.
wchar_t CharacterOfKey(int vk, bool shift, bool caps, bool control) {
    if (vk >= 'A' && vk <= 'Z') {
        // Control with a letter gives the control codes 1 to 26, so Ctrl+C yields 3.
        if (control) return static_cast<wchar_t>(vk - 'A' + 1);
        // Shift and Caps Lock cancel each other: either one alone gives a capital, both together a
        // small letter.
        return static_cast<wchar_t>((shift != caps) ? vk : vk - 'A' + 'a');
    }
    if (control) return vk == VK_RETURN ? L'\n' : (vk == VK_BACK ? 0x7F : (vk == VK_ESCAPE ? 0x1B : 0));
    // The string is indexed by digit, so Shift+2 picks index 2, the at sign.
    if (vk >= '0' && vk <= '9') return shift ? L")!@#$%^&*("[vk - '0'] : static_cast<wchar_t>(vk);
    if (vk >= VK_NUMPAD0 && vk <= VK_NUMPAD0 + 9) return static_cast<wchar_t>(L'0' + (vk - VK_NUMPAD0));
    static const std::map<int, std::pair<wchar_t, wchar_t>> kKeys = {
        {VK_SPACE, {L' ', L' '}},      {VK_RETURN, {L'\r', L'\r'}},  {VK_BACK, {L'\b', L'\b'}},
        {VK_TAB, {L'\t', L'\t'}},      {VK_ESCAPE, {0x1B, 0x1B}},    {VK_OEM_1, {L';', L':'}},
        {VK_OEM_PLUS, {L'=', L'+'}},   {VK_OEM_COMMA, {L',', L'<'}}, {VK_OEM_MINUS, {L'-', L'_'}},
        {VK_OEM_PERIOD, {L'.', L'>'}}, {VK_OEM_2, {L'/', L'?'}},     {VK_MULTIPLY, {L'*', L'*'}},
        {VK_ADD, {L'+', L'+'}},        {VK_SUBTRACT, {L'-', L'-'}},  {VK_DECIMAL, {L'.', L'.'}},
        {VK_DIVIDE, {L'/', L'/'}}};
    auto it = kKeys.find(vk);
    if (it == kKeys.end()) return 0;
    return shift ? it->second.second : it->second.first;
}

}  // namespace

BOOL TranslateMessage(const MSG* msg) {
    if (!msg) return FALSE;
    const UINT message = msg->message;
    if (message != WM_KEYDOWN && message != WM_SYSKEYDOWN) {
        // Key releases count as translated but produce no character.
        return (message == WM_KEYUP || message == WM_SYSKEYUP) ? TRUE : FALSE;
    }
    if (TextFollowsKey(*msg)) return TRUE;
    const bool shift = GetKeyState(VK_SHIFT) < 0;
    // Control counts only while Alt is up, so Ctrl+Alt combinations do not turn into control
    // codes. A negative key state means the key is down.
    const bool control = GetKeyState(VK_CONTROL) < 0 && GetKeyState(VK_MENU) >= 0;
    // The low bit is the toggle state, so this asks whether Caps Lock is on, not whether it is
    // held down.
    const bool caps = GetKeyState(VK_CAPITAL) & 1;
    const wchar_t character = CharacterOfKey(static_cast<int>(msg->wParam), shift, caps, control);
    // TRUE reports that a key message was seen, even when the key has no character.
    if (character == 0) return TRUE;
    auto queue = CurrentQueue();
    QueuedMessage queued;
    queued.msg = MakeMessage(msg->hwnd, message == WM_KEYDOWN ? WM_CHAR : WM_SYSCHAR, character, msg->lParam);
    // The character comes before any input that was queued after its key.
    {
        std::lock_guard lock(queue->mutex);
        // With a queue of one posted message followed by a second key press, the character goes
        // between the two. If no input is waiting, it goes to the end.
        auto it =
            std::find_if(queue->posted.begin(), queue->posted.end(), [](const QueuedMessage& m) { return m.input; });
        queue->posted.insert(it, queued);
    }
    return TRUE;
}

LRESULT DispatchMessageW(const MSG* msg) {
    if (!msg) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    // This comes before the null-window check because a timer with a callback may belong to no
    // window. Retrieve put the callback into lParam.
    if (msg->message == WM_TIMER && msg->lParam) {
        reinterpret_cast<TIMERPROC>(msg->lParam)(msg->hwnd, WM_TIMER, msg->wParam, GetTickCount());
        return 0;
    }
    if (!msg->hwnd) return 0;
    WNDPROC proc;
    DWORD thread_id;
    if (!ProcedureOf(msg->hwnd, &proc, &thread_id)) return 0;
    // A window procedure runs only on the thread that owns the window, so a message retrieved
    // elsewhere is refused.
    if (thread_id != GetCurrentThreadId()) {
        SetLastError(ERROR_WINDOW_OF_OTHER_THREAD);
        return 0;
    }
    LRESULT result = CallWindowProcW(proc, msg->hwnd, msg->message, msg->wParam, msg->lParam);
    if (msg->message == WM_PAINT) ValidateRect(msg->hwnd, nullptr);  // never ask forever
    return result;
}

void PostQuitMessage(int exit_code) {
    auto queue = CurrentQueue();
    {
        std::lock_guard lock(queue->mutex);
        // A flag rather than a queued message, so a repeated call before it is retrieved leaves
        // one quit request with the latest exit code.
        queue->quit = true;
        queue->quit_code = exit_code;
    }
    // The thread's loop may be asleep in Retrieve and would otherwise not notice the flag.
    queue->WakeWaiters();
}

BOOL InSendMessage() { return SendDepth() > 0 ? TRUE : FALSE; }

DWORD InSendMessageEx(LPVOID) { return SendDepth() > 0 ? ISMEX_SEND : ISMEX_NOSEND; }

UINT RegisterWindowMessageW(LPCWSTR name) {
    static std::mutex mutex;
    static std::map<std::wstring, UINT> messages;
    if (!name || !*name) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    std::lock_guard lock(mutex);
    // The first name gets 0xC000 and the next new one 0xC001. For a known name emplace changes
    // nothing and the earlier number is returned, so equal names agree throughout the process.
    auto [it, inserted] = messages.emplace(name, static_cast<UINT>(0xC000 + messages.size()));
    return it->second;
}
