#pragma once
// The one clock that window timers and message time-outs read. Tests replace it with a
// VirtualClock and advance time by hand instead of sleeping.

#include <atomic>
#include <cstdint>
#include <memory>

namespace velmora::win32 {

class MessageClock {
public:
    virtual ~MessageClock() = default;
    // Milliseconds since an arbitrary start; never goes backwards.
    virtual std::uint64_t NowMs() const = 0;
    // A virtual clock only moves when told to, so waiters must not time out on the real clock.
    virtual bool IsVirtual() const = 0;
};

class VirtualClock final : public MessageClock {
public:
    explicit VirtualClock(std::uint64_t start_ms = 0) : now_ms_(start_ms) {}
    std::uint64_t NowMs() const override { return now_ms_.load(); }
    bool IsVirtual() const override { return true; }
    // Moves time forward and wakes every message loop so due timers and time-outs fire.
    void Advance(std::uint64_t ms);

private:
    std::atomic<std::uint64_t> now_ms_;
};

// Installs a clock for the whole process (null restores the real monotonic clock). Set it
// before creating timers: pending timers keep their due times in the old clock's terms.
void SetMessageClock(std::shared_ptr<MessageClock> clock);
std::shared_ptr<MessageClock> GetMessageClock();

// Installs a virtual clock for the lifetime of the object and restores the previous one after.
class ScopedVirtualClock {
public:
    explicit ScopedVirtualClock(std::uint64_t start_ms = 0);
    ~ScopedVirtualClock();
    ScopedVirtualClock(const ScopedVirtualClock&) = delete;
    ScopedVirtualClock& operator=(const ScopedVirtualClock&) = delete;
    VirtualClock& clock() { return *clock_; }
    void Advance(std::uint64_t ms) { clock_->Advance(ms); }

private:
    std::shared_ptr<VirtualClock> clock_;
    std::shared_ptr<MessageClock> previous_;
};

}  // namespace velmora::win32
