#pragma once
// The popup's display time: a thread that waits until the time is up, then runs the due action
// (the popup posts itself WM_CLOSE), unless the popup started closing first. Time is read from
// the window layer's clock, so tests move it by hand.

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>

class AutoCloseTimer {
public:
    // `onDue` runs on the timer's thread, at most once, while no close has begun.
    AutoCloseTimer(std::chrono::milliseconds timeout, std::function<void()> onDue);
    // Cancels and joins.
    ~AutoCloseTimer();
    AutoCloseTimer(const AutoCloseTimer&) = delete;
    AutoCloseTimer& operator=(const AutoCloseTimer&) = delete;

    // The time counts from this call.
    void Start();
    // The popup is closing: a waiting thread wakes and ends without running the due action.
    // True when the due action had run already (the close is the automatic one).
    bool BeginClose();
    void Join();

private:
    void Run(std::uint64_t deadlineMs);

    const std::chrono::milliseconds timeout_;
    const std::function<void()> onDue_;
    std::mutex mutex_;
    std::condition_variable wake_;
    bool closing_ = false;
    bool due_ = false;
    std::thread thread_;
};
