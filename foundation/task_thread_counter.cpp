/*
 * Keeps the worker counts of a pool under one mutex, so that a test and the change that depends on
 * it are a single step. A worker is registered at its start and unregistered either by giving up
 * as surplus or at its normal end, not both, while suspending and resuming move the active count
 * alone.
 */
#include "foundation/task_thread_counter.h"

bool TaskThreadCounter::TryStartWorker() {
    std::lock_guard lock(mutex_);
    // Compares alive workers, not active ones: with a maximum of 1 and one suspended task (alive
    // 1, active 0) the start is refused.
    if (alive_ >= max_active_) return false;
    ++alive_;
    ++active_;
    return true;
}

bool TaskThreadCounter::LeaveIfOverMax(CStateUtil* result) {
    std::lock_guard lock(mutex_);
    if (alive_ <= max_active_) return false;
    --active_;
    --alive_;
    *result = Summary();
    return true;
}

// Takes no lock itself: callers already hold mutex_, which cannot be locked twice by one thread.
CStateUtil TaskThreadCounter::Summary() const {
    CStateUtil result;
    if (active_ <= 0) result.AddBits(kNoneActive);
    if (alive_ <= 0) result.AddBits(kNoneAlive);
    return result;
}

CStateUtil TaskThreadCounter::OnTaskSuspended() {
    std::lock_guard lock(mutex_);
    --active_;
    return Summary();
}

CStateUtil TaskThreadCounter::OnTaskResumed() {
    std::lock_guard lock(mutex_);
    ++active_;
    return Summary();
}

CStateUtil TaskThreadCounter::OnWorkerEnd() {
    std::lock_guard lock(mutex_);
    --active_;
    --alive_;
    return Summary();
}

bool TaskThreadCounter::IsOverMax() {
    std::lock_guard lock(mutex_);
    return alive_ > max_active_;
}

bool TaskThreadCounter::IsFull() {
    std::lock_guard lock(mutex_);
    return alive_ >= max_active_;
}

bool TaskThreadCounter::AnyActive() {
    std::lock_guard lock(mutex_);
    return active_ > 0;
}

int TaskThreadCounter::SuspendedCount() {
    std::lock_guard lock(mutex_);
    return alive_ - active_;
}

int TaskThreadCounter::AliveCount() {
    std::lock_guard lock(mutex_);
    return alive_;
}

int TaskThreadCounter::ActiveCount() {
    std::lock_guard lock(mutex_);
    return active_;
}

int TaskThreadCounter::MaxActive() {
    std::lock_guard lock(mutex_);
    return max_active_;
}

void TaskThreadCounter::AddActive() {
    std::lock_guard lock(mutex_);
    ++active_;
}

void TaskThreadCounter::SubActive() {
    std::lock_guard lock(mutex_);
    --active_;
}

void TaskThreadCounter::SetMaxActive(int max_active) {
    std::lock_guard lock(mutex_);
    max_active_ = max_active;
}
