#pragma once
// The progress function of a Tangent converter: the steps report percentages through it, and
// the network waits ask it, with the last percentage, whether the conversion is still wanted.
// Once it answers false the conversion counts as cancelled for good.

#include "drawing/tangent_converter.h"

#include <chrono>

class TangentProgress {
public:
    void Set(const ProgressFunction& callback) {
        callback_ = callback;
        lastAsked_ = std::chrono::steady_clock::now();
    }

    bool Report(int percent);
    // Asks at most every quarter second while a transfer or a receive is in progress.
    bool StillWanted();
    bool Cancelled() const { return cancelled_; }

private:
    ProgressFunction callback_;
    int last_ = 0;
    bool cancelled_ = false;
    std::chrono::steady_clock::time_point lastAsked_{};
};
