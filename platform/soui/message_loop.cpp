/*
 * Runs a thread's message loop, offering each message to filters before dispatch and calling idle
 * handlers when the queue empties. Running loops are stacked per thread, so Current gives the
 * innermost of nested loops. Filters and handlers are held as plain pointers, so their owners must
 * remove them before destroying them.
 */
#include "platform/soui/message_loop.h"

#include <algorithm>

#include "platform/win32/message_loop.h"
#include "platform/win32/thread_id.h"

namespace SOUI {

namespace {

thread_local std::vector<SMessageLoop*> t_running_loops;

template <class T>
bool EraseFirst(std::vector<T*>& list, T* item) {
    // Removes one entry only: something added twice must be removed twice.
    const auto it = std::find(list.begin(), list.end(), item);
    if (it == list.end()) return false;
    list.erase(it);
    return true;
}

}  // namespace

void SMessageLoop::AddMessageFilter(IMessageFilter* filter) { filters_.push_back(filter); }
bool SMessageLoop::RemoveMessageFilter(IMessageFilter* filter) { return EraseFirst(filters_, filter); }
void SMessageLoop::AddIdleHandler(IIdleHandler* handler) { idle_handlers_.push_back(handler); }
bool SMessageLoop::RemoveIdleHandler(IIdleHandler* handler) { return EraseFirst(idle_handlers_, handler); }

SMessageLoop* SMessageLoop::Current() { return t_running_loops.empty() ? nullptr : t_running_loops.back(); }

BOOL SMessageLoop::PreTranslateMessage(MSG* msg) {
    // A filter may remove itself while it runs.
    const auto filters = filters_;
    // The newest filter is asked first, and the first to return true keeps the message from the
    // rest and from dispatch.
    for (auto it = filters.rbegin(); it != filters.rend(); ++it) {
        if ((*it)->PreTranslateMessage(msg)) return TRUE;
    }
    return FALSE;
}

void SMessageLoop::OnIdle() {
    const auto handlers = idle_handlers_;
    for (IIdleHandler* handler : handlers) handler->OnIdle();
}

void SMessageLoop::Quit(int code) {
    quit_ = true;
    code_ = code;
    // Wakes GetMessageW so the loop sees the flag.
    PostThreadMessageW(GetCurrentThreadId(), WM_NULL, 0, 0);
}

int SMessageLoop::Run() {
    running_ = true;
    t_running_loops.push_back(this);
    bool idle_due = true;
    int result = 0;
    MSG msg;
    while (!quit_) {
        // Idle work runs once each time the queue empties, not repeatedly; the next message makes
        // it due again.
        if (idle_due && !PeekMessageW(&msg, nullptr, 0, 0, PM_NOREMOVE)) {
            idle_due = false;
            OnIdle();
            continue;
        }
        if (!GetMessageW(&msg, nullptr, 0, 0)) {
            result = static_cast<int>(msg.wParam);
            // WM_QUIT is consumed by the loop that reads it, so a nested loop posts it again for
            // the one outside.
            if (t_running_loops.size() > 1) PostQuitMessage(result);
            break;
        }
        idle_due = true;
        if (!PreTranslateMessage(&msg)) {
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
    }
    if (quit_) result = code_;
    // Reset so that the same loop can be run again.
    quit_ = false;
    t_running_loops.pop_back();
    running_ = false;
    return result;
}

}  // namespace SOUI
