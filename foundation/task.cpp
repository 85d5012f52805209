#include "foundation/task.h"

#include "platform/win32/thread_id.h"

bool ITask::Stop(int) { return true; }

void ITask::BindWorkerThread() { worker_thread_.store(GetCurrentThreadId()); }

void ITask::SuspendWorker() {
    if (worker_thread_.load() == 0) return;
    std::lock_guard lock(pause_mutex_);
    paused_ = true;
}

bool ITask::ResumeWorker() {
    if (GetState() != 0) {
        std::lock_guard lock(pause_mutex_);
        paused_ = false;
        resumed_.notify_all();
    }
    return true;
}

void ITask::WaitWhileSuspended() {
    std::unique_lock lock(pause_mutex_);
    if (!paused_) return;
    held_.store(true);
    resumed_.wait(lock, [&] { return !paused_; });
    held_.store(false);
}
