#include "notifier/auto_close_timer.h"

#include <algorithm>

#include "platform/win32/message_clock.h"

namespace {

// A virtual clock moves without waking anybody, so it is read again this often.
constexpr std::chrono::milliseconds kVirtualClockRecheck{5};

}  // namespace

AutoCloseTimer::AutoCloseTimer(std::chrono::milliseconds timeout, std::function<void()> onDue)
    : timeout_(timeout), onDue_(std::move(onDue)) {}

AutoCloseTimer::~AutoCloseTimer() {
    BeginClose();
    Join();
}

void AutoCloseTimer::Start() {
    const std::uint64_t deadline = velmora::win32::GetMessageClock()->NowMs() + timeout_.count();
    thread_ = std::thread([this, deadline] { Run(deadline); });
}

bool AutoCloseTimer::BeginClose() {
    std::lock_guard lock(mutex_);
    closing_ = true;
    wake_.notify_all();
    return due_;
}

void AutoCloseTimer::Join() {
    if (thread_.joinable()) thread_.join();
}

void AutoCloseTimer::Run(std::uint64_t deadlineMs) {
    const auto clock = velmora::win32::GetMessageClock();
    std::unique_lock lock(mutex_);
    while (!closing_) {
        const std::uint64_t now = clock->NowMs();
        if (now >= deadlineMs) break;
        std::chrono::milliseconds remaining(deadlineMs - now);
        if (clock->IsVirtual()) remaining = std::min(remaining, kVirtualClockRecheck);
        wake_.wait_for(lock, remaining);
    }
    // Held under the lock: a close that begins from now on sees the due action as done.
    if (closing_) return;
    due_ = true;
    onDue_();
}
