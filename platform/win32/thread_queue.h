#pragma once
// Internal: the message queue of one thread. Lock order: a queue's mutex may be held while
// taking the window table's mutex, never the other way round.

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <set>
#include <vector>

#include "platform/win32/window_types.h"

namespace velmora::win32::detail {

class ThreadQueue;

// Lets a thread that also serves a display block in the display's event loop instead of the
// queue's condition variable, so that one wait covers both.
class QueueWaiter {
public:
    virtual ~QueueWaiter() = default;
    // Blocks until Wake() was called since the last return, the display had something to do,
    // or the time-out passed (negative: none). Called with the queue's mutex released.
    virtual void Wait(int timeout_ms) = 0;
    // Handles what the display has ready without blocking. While the queue still holds posted
    // messages (`queue_busy`) the display may leave its input and drawing for a short while, as
    // Windows hands out input and paints only once the posted messages are handled.
    virtual void Poll(bool queue_busy) = 0;
    // Any thread.
    virtual void Wake() = 0;
};

// A message sent from another thread, or a closure to run on this thread, with its reply.
struct SentCall {
    HWND hwnd = nullptr;
    UINT message = 0;
    WPARAM wparam = 0;
    LPARAM lparam = 0;
    std::function<LRESULT()> closure;  // run instead of a window procedure when set
    // A WM_COPYDATA block travels as a copy owned by the call: a handler still running after a
    // bounded sender gave up must not read the sender's freed memory.
    COPYDATASTRUCT copy_data{};
    std::vector<unsigned char> copy_bytes;
    std::shared_ptr<ThreadQueue> sender;
    // Guarded by the sender's mutex.
    LRESULT result = 0;
    bool done = false;
    bool abandoned = false;  // the sender stopped waiting; the call is skipped if not yet started
};

struct QueuedMessage {
    MSG msg;
    bool input = false;  // generated from pointer or key input
    int key = 0;         // virtual key whose state changes when this input is taken
    bool key_down = false;
    bool text_follows = false;  // a key whose characters an input method queued after it
};

struct Timer {
    HWND hwnd = nullptr;
    UINT_PTR id = 0;
    UINT interval = 0;
    std::uint64_t due = 0;
    TIMERPROC proc = nullptr;
};

class ThreadQueue {
public:
    explicit ThreadQueue(DWORD thread_id) : thread_id(thread_id) {}

    const DWORD thread_id;
    std::mutex mutex;
    std::condition_variable wake;
    // Guarded by mutex.
    std::deque<QueuedMessage> posted;
    std::deque<std::shared_ptr<SentCall>> incoming;
    std::vector<Timer> timers;
    std::set<HWND> needs_paint;
    bool quit = false;
    int quit_code = 0;
    bool alive = true;
    // Set once by the owning thread; lives as long as the process.
    std::atomic<QueueWaiter*> waiter{nullptr};

    // Appends a posted message; false once the thread has ended.
    bool Post(const QueuedMessage& message);
    // Queues a call for this thread; false once the thread has ended.
    bool Deliver(const std::shared_ptr<SentCall>& call);
    void Notify();
    // Wakes the owning thread's wait; call after changing what the thread waits for.
    void WakeWaiters();
};

// The calling thread's queue, created on first use and ended when the thread exits.
std::shared_ptr<ThreadQueue> CurrentQueue();
// The queue of a live thread of this process, or null.
std::shared_ptr<ThreadQueue> QueueOfThread(DWORD thread_id);
std::vector<std::shared_ptr<ThreadQueue>> AllQueues();
void WakeAllQueues();

// Runs a call that arrived from another thread on the calling thread and replies to it.
void ServeCall(const std::shared_ptr<SentCall>& call);
void CompleteCall(SentCall& call, LRESULT result);
// Hands a call to the target and waits for its reply, serving calls made to this thread
// meanwhile. A time-out of 0 waits without limit. False when the call could not be delivered
// or timed out.
bool CallAndWait(const std::shared_ptr<ThreadQueue>& target, const std::shared_ptr<SentCall>& call, DWORD timeout_ms,
                 LRESULT* result);
// Depth of calls from other threads being served by the calling thread.
int& SendDepth();

}  // namespace velmora::win32::detail

namespace velmora::win32::detail {
// Clean-up of what a thread leaves behind when it ends (defined with the windows and hooks).
void ForgetWindowsOfThread(DWORD thread_id);
void RemoveHooksOfThread(DWORD thread_id);
}  // namespace velmora::win32::detail
