/*
 * Hands percentages to the callback and repeats the last one during waits; a refusal is kept for
 * good.
 */
#include "drawing/tangent/progress.h"

bool TangentProgress::Report(int percent) {
    last_ = percent;
    lastAsked_ = clock_();
    if (!callback_(percent)) cancelled_ = true;
    return !cancelled_;
}

bool TangentProgress::StillWanted() {
    if (cancelled_) return false;
    const auto now = clock_();
    if (now - lastAsked_ < std::chrono::milliseconds(250)) return true;
    return Report(last_);
}
