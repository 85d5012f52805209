#pragma once
// A unit of work run once by a CTaskManager worker, with a state word of TaskState bits that
// the manager changes under the task's own lock.

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>

#include "platform/win32/base_types.h"

enum TaskState : std::uint32_t {
    kTaskWaiting = 1,
    kTaskStarted = 2,
    kTaskStopRequested = 4,
    kTaskStopped = 8,
    kTaskSuspendRequested = 16,
    kTaskSuspended = 32,
    kTaskResumeRequested = 64,
    kTaskResumed = 128,
};

class ITask {
public:
    ITask() = default;
    ITask(const ITask&) = delete;
    ITask& operator=(const ITask&) = delete;
    virtual ~ITask() = default;

    // The work; runs once on a worker thread. The manager ignores the result.
    virtual int Run() = 0;
    // Asks Run to end soon. Called on the stopping thread while Run may be running, so it should
    // only set something that Run polls.
    virtual bool Stop() = 0;
    virtual bool Stop(int code);

    void Lock() { mutex_.lock(); }
    void Unlock() { mutex_.unlock(); }
    std::uint32_t GetState() const { return state_.load(); }
    void SetState(std::uint32_t state) { state_.store(state); }
    void AddStateBits(std::uint32_t bits) { state_.fetch_or(bits); }
    void RemoveStateBits(std::uint32_t bits) { state_.fetch_and(~bits); }
    bool HasState(std::uint32_t bits) const { return (state_.load() & bits) == bits; }

    // Remembers the worker thread that runs the task.
    void BindWorkerThread();
    DWORD WorkerThreadId() const { return worker_thread_.load(); }
    // A thread cannot be frozen safely from outside on this system, so the worker is held at
    // its task's next check (WaitWhileSuspended) instead; nothing happens before the task has
    // started. Resuming lets a held worker go on, and returns true.
    void SuspendWorker();
    bool ResumeWorker();
    // The check Run makes wherever it may pause: waits while the worker is suspended.
    void WaitWhileSuspended();
    // Whether the worker is waiting in WaitWhileSuspended now.
    bool IsWorkerHeld() const { return held_.load(); }

private:
    std::mutex mutex_;
    std::atomic<std::uint32_t> state_{kTaskWaiting};
    std::atomic<DWORD> worker_thread_{0};
    std::mutex pause_mutex_;
    std::condition_variable resumed_;
    bool paused_ = false;  // under pause_mutex_
    std::atomic<bool> held_{false};
};
