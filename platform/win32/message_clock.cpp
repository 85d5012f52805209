/*
 * Holds the process-wide message clock and wakes the message loops whenever time jumps or the
 * clock is replaced. A scoped virtual clock swaps itself in and later puts the former clock back.
 */
#include "platform/win32/message_clock.h"

#include <chrono>
#include <mutex>

#include "platform/win32/thread_queue.h"

namespace velmora::win32 {
namespace {

class MonotonicClock final : public MessageClock {
public:
    std::uint64_t NowMs() const override {
        using namespace std::chrono;
        return static_cast<std::uint64_t>(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
    }
    bool IsVirtual() const override { return false; }
};

struct ClockSlot {
    std::mutex mutex;
    std::shared_ptr<MessageClock> clock = std::make_shared<MonotonicClock>();
};

ClockSlot& Slot() {
    static ClockSlot& slot = *new ClockSlot;
    return slot;
}

}  // namespace

void VirtualClock::Advance(std::uint64_t ms) {
    // Time moves before the wake, so a woken loop already reads the new value.
    now_ms_.fetch_add(ms);
    detail::WakeAllQueues();
}

void SetMessageClock(std::shared_ptr<MessageClock> clock) {
    {
        std::lock_guard lock(Slot().mutex);
        Slot().clock = clock ? std::move(clock) : std::make_shared<MonotonicClock>();
    }
    // Done after the slot's mutex is released: a message loop calls GetMessageClock while holding
    // its queue mutex, and waking queues under this one could deadlock.
    detail::WakeAllQueues();
}

std::shared_ptr<MessageClock> GetMessageClock() {
    std::lock_guard lock(Slot().mutex);
    return Slot().clock;
}

ScopedVirtualClock::ScopedVirtualClock(std::uint64_t start_ms)
    : clock_(std::make_shared<VirtualClock>(start_ms)), previous_(GetMessageClock()) {
    SetMessageClock(clock_);
}

ScopedVirtualClock::~ScopedVirtualClock() { SetMessageClock(previous_); }

}  // namespace velmora::win32
