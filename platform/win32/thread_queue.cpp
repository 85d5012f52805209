/*
 * Gives each thread that asks a message queue, found by thread id in a registry, and carries calls
 * between threads. A call enters the target's incoming list, ServeCall runs it there, and
 * CompleteCall stores the result under the sender's mutex and wakes the sender in CallAndWait. The
 * registry's mutex is never held here while a queue's mutex is taken.
 */
#include "platform/win32/thread_queue.h"

#include <chrono>
#include <map>

#include "platform/win32/display_link.h"
#include "platform/win32/message_clock.h"
#include "platform/win32/thread_id.h"

namespace velmora::win32::detail {
namespace {

struct QueueRegistry {
    std::mutex mutex;
    std::map<DWORD, std::shared_ptr<ThreadQueue>> queues;
};

// Never destroyed: threads may still end while static objects are being torn down.
QueueRegistry& Registry() {
    static QueueRegistry& registry = *new QueueRegistry;
    return registry;
}

// Ends the thread's queue when the thread exits: pending senders get 0, windows and hooks of
// the thread go away like on Windows.
struct QueueHolder {
    std::shared_ptr<ThreadQueue> queue;

    ~QueueHolder() {
        if (!queue) return;
        std::deque<std::shared_ptr<SentCall>> unanswered;
        {
            std::lock_guard lock(queue->mutex);
            // Post and Deliver check this flag under the same mutex, so a call is either refused
            // or already in the list swapped out here, and no sender is left without an answer.
            queue->alive = false;
            unanswered.swap(queue->incoming);
            queue->posted.clear();
            queue->timers.clear();
        }
        // Runs without the lock because CompleteCall takes the sender's mutex, and a call queued
        // by RunOnNextPass has this same queue as its sender.
        for (auto& call : unanswered) CompleteCall(*call, 0);
        ForgetWindowsOfThread(queue->thread_id);
        RemoveHooksOfThread(queue->thread_id);
        std::lock_guard lock(Registry().mutex);
        Registry().queues.erase(queue->thread_id);
    }
};

thread_local QueueHolder t_holder;
thread_local int t_send_depth = 0;

}  // namespace

bool ThreadQueue::Post(const QueuedMessage& message) {
    {
        std::lock_guard lock(mutex);
        if (!alive) return false;
        posted.push_back(message);
    }
    WakeWaiters();
    return true;
}

bool ThreadQueue::Deliver(const std::shared_ptr<SentCall>& call) {
    {
        std::lock_guard lock(mutex);
        if (!alive) return false;
        incoming.push_back(call);
    }
    WakeWaiters();
    return true;
}

void ThreadQueue::Notify() {
    // Taking the mutex orders the wake-up after any waiter's last check of its condition.
    { std::lock_guard lock(mutex); }
    WakeWaiters();
}

void ThreadQueue::WakeWaiters() {
    wake.notify_all();
    if (QueueWaiter* external = waiter.load()) external->Wake();
}

std::shared_ptr<ThreadQueue> CurrentQueue() {
    if (!t_holder.queue) {
        auto queue = std::make_shared<ThreadQueue>(GetCurrentThreadId());
        {
            std::lock_guard lock(Registry().mutex);
            Registry().queues[queue->thread_id] = queue;
        }
        t_holder.queue = std::move(queue);
    }
    return t_holder.queue;
}

std::shared_ptr<ThreadQueue> QueueOfThread(DWORD thread_id) {
    std::lock_guard lock(Registry().mutex);
    auto it = Registry().queues.find(thread_id);
    return it == Registry().queues.end() ? nullptr : it->second;
}

std::vector<std::shared_ptr<ThreadQueue>> AllQueues() {
    std::lock_guard lock(Registry().mutex);
    // The pointers are copied so that callers can lock or wake the queues after the registry is
    // released.
    std::vector<std::shared_ptr<ThreadQueue>> all;
    for (auto& [id, queue] : Registry().queues) all.push_back(queue);
    return all;
}

void WakeAllQueues() {
    for (auto& queue : AllQueues()) queue->Notify();
}

int& SendDepth() { return t_send_depth; }

// The calling thread is both sender and target, so the closure waits in its own incoming list
// until the thread next serves calls. Nobody waits for the result.
void RunOnNextPass(std::function<LRESULT()> closure) {
    auto queue = CurrentQueue();
    auto call = std::make_shared<SentCall>();
    call->closure = std::move(closure);
    call->sender = queue;
    queue->Deliver(call);
}

LRESULT DeliverSentMessage(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam, bool from_this_thread);

// Skips a call whose sender gave up before it started. If the sender gives up later, the call
// still runs to its end and its result goes unread.
void ServeCall(const std::shared_ptr<SentCall>& call) {
    {
        std::lock_guard lock(call->sender->mutex);
        if (call->abandoned) return;
    }
    ++t_send_depth;
    LRESULT result = call->closure ? call->closure()
                                   : DeliverSentMessage(call->hwnd, call->message, call->wparam, call->lparam, false);
    --t_send_depth;
    CompleteCall(*call, result);
}

void CompleteCall(SentCall& call, LRESULT result) {
    {
        // CallAndWait checks done under this mutex; setting it without the lock could slip between
        // that check and the wait, and the wake-up would be lost.
        std::lock_guard lock(call.sender->mutex);
        call.result = result;
        call.done = true;
    }
    call.sender->WakeWaiters();
}

bool CallAndWait(const std::shared_ptr<ThreadQueue>& target, const std::shared_ptr<SentCall>& call, DWORD timeout_ms,
                 LRESULT* result) {
    auto self = CurrentQueue();
    call->sender = self;
    if (!target->Deliver(call)) return false;
    auto clock = GetMessageClock();
    const std::uint64_t deadline = timeout_ms ? clock->NowMs() + timeout_ms : 0;
    // A virtual clock moves only when a test moves it: should the thread that moves it wait for
    // this sender meanwhile (joining it), the virtual deadline would never come, so the same time
    // in real time bounds the wait as well.
    const auto real_deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
    std::unique_lock lock(self->mutex);
    while (!call->done) {
        // Two threads sending to each other would both wait forever if neither served the other's
        // call. The lock is released meanwhile because the served code may need this queue. The
        // time-out is looked at only once no call is pending, so a long call can outlast it.
        if (!self->incoming.empty()) {
            auto incoming = self->incoming.front();
            self->incoming.pop_front();
            lock.unlock();
            ServeCall(incoming);
            lock.lock();
            continue;
        }
        if (deadline) {
            const std::uint64_t now = clock->NowMs();
            const bool real_time_over = clock->IsVirtual() && std::chrono::steady_clock::now() >= real_deadline;
            if (now >= deadline || real_time_over) {
                // Set under the mutex that guards done, so a call that has its reply is not marked
                // abandoned.
                call->abandoned = true;
                return false;
            }
            if (clock->IsVirtual()) {
                self->wake.wait_until(lock, real_deadline);
            } else {
                // Only the remaining time is waited: a time-out of 200 started at 1000 and woken
                // at 1050 waits 150 more.
                self->wake.wait_for(lock, std::chrono::milliseconds(deadline - now));
            }
        } else {
            self->wake.wait(lock);
        }
    }
    if (result) *result = call->result;
    return true;
}

}  // namespace velmora::win32::detail
