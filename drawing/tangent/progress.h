#pragma once
// The progress function of a Tangent converter: the steps report percentages through it, and
// the network waits ask it, with the last percentage, whether the conversion is still wanted.
// Once it answers false the conversion counts as cancelled for good.

#include "drawing/tangent/converter.h"

#include <chrono>
#include <functional>

class TangentProgress {
public:
    using Clock = std::function<std::chrono::steady_clock::time_point()>;

    // An empty clock means the steady clock.
    void Set(const ProgressFunction& callback, Clock clock = {}) {
        callback_ = callback;
        clock_ = clock ? std::move(clock) : Clock(&std::chrono::steady_clock::now);
        lastAsked_ = clock_();
    }

    bool Report(int percent);
    // Asks at most every quarter second while a transfer or a receive is in progress.
    bool StillWanted();
    bool Cancelled() const { return cancelled_; }

private:
    ProgressFunction callback_;
    Clock clock_ = &std::chrono::steady_clock::now;
    int last_ = 0;
    bool cancelled_ = false;
    std::chrono::steady_clock::time_point lastAsked_{};
};
