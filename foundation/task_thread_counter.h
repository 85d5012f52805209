#pragma once
// Worker counts of a task manager: alive workers, active ones (not running a suspended task)
// and the most that may be active at once. A worker is never frozen on this system, so one that
// runs a suspended task goes on running it: every alive worker holds a slot.

#include <atomic>
#include <cstdint>
#include <mutex>

#include "foundation/state_util.h"

class TaskThreadCounter {
public:
    // Bits of the results of OnTaskSuspended, OnTaskResumed and OnWorkerEnd.
    static constexpr std::uint32_t kNoneActive = 1;
    static constexpr std::uint32_t kNoneAlive = 2;

    // Registers a starting worker only when a slot is free, in one step, so two workers started
    // for one slot cannot both give up: the one that registered stays.
    bool TryStartWorker();
    // Unregisters a worker when the pool is over-full; false (and nothing changed) otherwise.
    bool LeaveIfOverMax(CStateUtil* result);
    CStateUtil OnTaskSuspended();
    CStateUtil OnTaskResumed();
    CStateUtil OnWorkerEnd();

    bool IsOverMax();
    bool IsFull();
    bool AnyActive();
    int SuspendedCount();
    int AliveCount();
    int ActiveCount();
    int MaxActive();
    void AddActive();
    void SubActive();
    void SetMaxActive(int max_active);

private:
    CStateUtil Summary() const;

    std::mutex mutex_;
    std::atomic<int> alive_{0};
    std::atomic<int> active_{0};
    std::atomic<int> max_active_{1};
};
