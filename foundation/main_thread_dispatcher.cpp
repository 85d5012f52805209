#include "foundation/main_thread_dispatcher.h"

#include <chrono>
#include <vector>

#include "platform/win32/message_loop.h"
#include "platform/win32/thread_id.h"

MainThreadDispatcher& MainThreadDispatcher::Instance() {
    static MainThreadDispatcher dispatcher;
    return dispatcher;
}

MainThreadDispatcher::MainThreadDispatcher() : main_thread_id_(GetCurrentThreadId()) {}

void MainThreadDispatcher::SetTargetWindow(HWND window) {
    {
        std::lock_guard lock(mutex_);
        target_ = window;
    }
    target_set_.notify_all();
}

HWND MainThreadDispatcher::GetTargetWindow() {
    std::lock_guard lock(mutex_);
    return target_;
}

void MainThreadDispatcher::RegisterOwner(CMgrMainThreadTask* owner, bool add) {
    std::lock_guard lock(mutex_);
    if (add) {
        owners_[owner->GetId()] = owner;
    } else {
        owners_.erase(owner->GetId());
    }
}

bool MainThreadDispatcher::IsOwnerRegistered(UINT owner_id) {
    std::lock_guard lock(mutex_);
    return owners_.count(owner_id) != 0;
}

void MainThreadDispatcher::PostMainThreadTask(UINT owner_id, UINT task_id, MainThreadTaskRecord* record,
                                              bool synchronous) {
    std::unique_lock lock(mutex_);
    HWND target = target_;
    const auto wparam = static_cast<WPARAM>(owner_id);
    const auto lparam = reinterpret_cast<LPARAM>(record);
    if (!target && !synchronous) {
        queue_[owner_id][task_id] = Queued{record, synchronous};
        return;
    }
    if (!target && GetCurrentThreadId() == main_thread_id_) {
        // Nobody could receive a message yet: run it here. The owner must still hold the record.
        auto owner = owners_.find(owner_id);
        std::unique_ptr<MainThreadTaskRecord> taken =
            owner == owners_.end() ? nullptr : owner->second->BeginRun(record);
        const bool alive = taken && owner->second->GuardAlive();
        lock.unlock();
        if (taken) {
            RunOrDropRecord(alive, *taken);
            FinishRun(owner_id, task_id);
        }
        return;
    }
    // A worker waits for the target in 100 ms steps (woken early when it is set).
    while (!target_) target_set_.wait_for(lock, std::chrono::milliseconds(100));
    target = target_;
    lock.unlock();
    if (synchronous) {
        SendMessageW(target, WM_MAIN_THREAD_TASK, wparam, lparam);
    } else {
        PostMessageW(target, WM_MAIN_THREAD_TASK, wparam, lparam);
    }
}

void MainThreadDispatcher::QueueTask(UINT owner_id, UINT task_id, MainThreadTaskRecord* record, bool synchronous) {
    std::lock_guard lock(mutex_);
    queue_[owner_id][task_id] = Queued{record, synchronous};
}

void MainThreadDispatcher::FlushQueuedTasks() {
    std::map<UINT, std::map<UINT, Queued>> queued;
    {
        std::lock_guard lock(mutex_);
        if (!target_) return;
        queued.swap(queue_);
    }
    for (auto& [owner_id, records] : queued) {
        // Records of owners that are gone were run or dropped by their owner; never read them.
        if (!IsOwnerRegistered(owner_id)) continue;
        for (auto& [task_id, entry] : records) {
            const auto lparam = reinterpret_cast<LPARAM>(entry.record);
            HWND target = GetTargetWindow();
            if (entry.synchronous) {
                SendMessageW(target, WM_MAIN_THREAD_TASK, owner_id, lparam);
            } else {
                PostMessageW(target, WM_MAIN_THREAD_TASK, owner_id, lparam);
            }
        }
    }
}

void MainThreadDispatcher::RunMainThreadTask(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    if (message != WM_MAIN_THREAD_TASK) return;
    std::unique_ptr<MainThreadTaskRecord> record;
    bool alive;
    {
        // The owner cannot unregister (and so cannot be destroyed) while this lock is held; the
        // record's address is only compared against the owner's table, never read, until found.
        std::lock_guard lock(mutex_);
        if (window != target_) return;
        auto it = owners_.find(static_cast<UINT>(wparam));
        if (it == owners_.end()) return;
        record = it->second->BeginRun(reinterpret_cast<const MainThreadTaskRecord*>(lparam));
        if (!record) return;
        alive = it->second->GuardAlive();
    }
    RunOrDropRecord(alive, *record);  // the record is ours now
    FinishRun(static_cast<UINT>(wparam), record->task_id);
}

void MainThreadDispatcher::FinishRun(UINT owner_id, UINT task_id) {
    // Under the lock the owner cannot unregister, so a registered one is alive.
    std::lock_guard lock(mutex_);
    if (auto it = owners_.find(owner_id); it != owners_.end()) it->second->EndRun(task_id);
}
