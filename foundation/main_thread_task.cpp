/*
 * Keeps each posted piece of work in a table of its owner until the dispatcher claims it by
 * address. Post files the record in pending_ under the lock and only then tells the dispatcher;
 * BeginRun moves the record out and notes its id in running_, and EndRun drops that id.
 * Cancelling, removing or clearing takes a record out of pending_, so a later BeginRun finds
 * nothing to run. One mutex guards the three tables and the lifetime guard, and it is not held
 * while the destructor runs leftover work.
 */
#include "foundation/main_thread_task.h"

#include <string>
#include <vector>

#include "foundation/main_thread_dispatcher.h"
#include "platform/win32/debug_output.h"

UINT NextTaskId() {
    // The atomic increment gives threads that post at the same moment distinct ids without a lock,
    // until the counter wraps.
    static std::atomic<UINT> counter{0};
    return ++counter;
}

// Both the kind and its target must be set: an empty function or null interface pointer yields 0
// instead of being called. That 0 looks the same as a 0 returned by the work.
int MainThreadTaskRecord::Execute() const {
    if (kind == kCallable && callable) return callable(message, wparam, lparam);
    if (kind == kInterface && call) return call->Invoke(message, wparam, lparam);
    return 0;
}

void RunOrDropRecord(bool owner_object_alive, const MainThreadTaskRecord& record) {
    if (owner_object_alive) {
        record.Execute();
        return;
    }
    OutputDebugStringW(
        (L"MainThreadTask: dropped task " + std::to_wstring(record.task_id) + L", its object is gone\n").c_str());
}

CMgrMainThreadTask::CMgrMainThreadTask() : id_(NextTaskId()) {
    MainThreadDispatcher::Instance().RegisterOwner(this, true);
}

CMgrMainThreadTask::~CMgrMainThreadTask() {
    MainThreadDispatcher::Instance().RegisterOwner(this, false);
    // The records are taken out first and run without the lock, so work that posts again or asks
    // this owner about its records cannot deadlock; anything posted meanwhile is dropped unrun.
    std::map<UINT, std::unique_ptr<MainThreadTaskRecord>> pending;
    {
        std::lock_guard lock(mutex_);
        pending.swap(pending_);
    }
    // GuardAlive locks the same non-recursive mutex, so it must come after the block above has
    // released it.
    const bool alive = GuardAlive();
    for (auto& [id, record] : pending) RunOrDropRecord(alive, *record);
    std::lock_guard lock(mutex_);
    pending_.clear();
    cancelled_.clear();
    running_.clear();
}

UINT CMgrMainThreadTask::PostTask(Callable callable, UINT message, WPARAM wparam, LPARAM lparam, bool synchronous) {
    auto record = std::make_unique<MainThreadTaskRecord>();
    record->kind = MainThreadTaskRecord::kCallable;
    record->callable = std::move(callable);
    record->message = message;
    record->wparam = wparam;
    record->lparam = lparam;
    return Post(std::move(record), synchronous);
}

UINT CMgrMainThreadTask::PostTask(std::shared_ptr<IMainThreadCall> call, UINT message, WPARAM wparam, LPARAM lparam,
                                  bool synchronous) {
    auto record = std::make_unique<MainThreadTaskRecord>();
    record->kind = MainThreadTaskRecord::kInterface;
    record->call = std::move(call);
    record->message = message;
    record->wparam = wparam;
    record->lparam = lparam;
    return Post(std::move(record), synchronous);
}

UINT CMgrMainThreadTask::Post(std::unique_ptr<MainThreadTaskRecord> record, bool synchronous) {
    record->owner = this;
    record->synchronous = synchronous;
    // Taken before the move below empties `record`; the dispatcher passes this address on, and
    // BeginRun matches it against the table.
    MainThreadTaskRecord* raw = record.get();
    UINT task_id;
    {
        std::lock_guard lock(mutex_);
        task_id = record->task_id = NextTaskId();
        pending_[task_id] = std::move(record);
    }
    // The record must be in the table by now and the lock released, because BeginRun needs both.
    // The local task_id is returned since the record may already have been run and freed.
    MainThreadDispatcher::Instance().PostMainThreadTask(id_, task_id, raw, synchronous);
    return task_id;
}

bool CMgrMainThreadTask::IsPending(UINT task_id) {
    std::lock_guard lock(mutex_);
    return pending_.count(task_id) != 0 || running_.count(task_id) != 0;
}

bool CMgrMainThreadTask::RemoveTask(UINT task_id) {
    std::unique_ptr<MainThreadTaskRecord> pending, cancelled;  // freed after the lock
    std::lock_guard lock(mutex_);
    if (auto it = pending_.find(task_id); it != pending_.end()) {
        pending = std::move(it->second);
        pending_.erase(it);
    }
    if (auto it = cancelled_.find(task_id); it != cancelled_.end()) {
        cancelled = std::move(it->second);
        cancelled_.erase(it);
    }
    // For work already running this only makes IsPending false; the record belongs to BeginRun's
    // caller, so the work carries on.
    running_.erase(task_id);
    return true;
}

std::size_t CMgrMainThreadTask::PendingCount() {
    std::lock_guard lock(mutex_);
    return pending_.size() + running_.size();
}

// Only a pending record is affected, and the result is 0 whether or not one was found. The
// cancelled record stays allocated until RemoveTask, Clear or the destructor frees it.
int CMgrMainThreadTask::CancelTask(UINT task_id) {
    std::lock_guard lock(mutex_);
    if (auto it = pending_.find(task_id); it != pending_.end()) {
        cancelled_[task_id] = std::move(it->second);
        pending_.erase(it);
    }
    return 0;
}

bool CMgrMainThreadTask::Clear() {
    // Declared ahead of the lock so the records are freed after it is released; a destructor
    // inside a record may then call this owner without deadlock.
    std::map<UINT, std::unique_ptr<MainThreadTaskRecord>> pending, cancelled;
    std::lock_guard lock(mutex_);
    pending.swap(pending_);
    cancelled.swap(cancelled_);
    running_.clear();
    return true;
}

void CMgrMainThreadTask::SetLifetimeGuard(std::weak_ptr<const void> guard) {
    std::lock_guard lock(mutex_);
    guard_ = std::move(guard);
    guarded_ = true;
}

bool CMgrMainThreadTask::GuardAlive() {
    std::lock_guard lock(mutex_);
    // A default weak_ptr also counts as expired, so guarded_ tells "no guard was set" (alive) from
    // "the guarded object is gone".
    return !guarded_ || !guard_.expired();
}

std::unique_ptr<MainThreadTaskRecord> CMgrMainThreadTask::BeginRun(const MainThreadTaskRecord* record) {
    std::lock_guard lock(mutex_);
    for (auto it = pending_.begin(); it != pending_.end(); ++it) {
        if (it->second.get() == record) {
            auto taken = std::move(it->second);
            pending_.erase(it);
            // Done under the same lock as the erase, so IsPending never sees the id missing from
            // both tables in between.
            running_.insert(taken->task_id);
            return taken;
        }
    }
    return nullptr;
}

void CMgrMainThreadTask::EndRun(UINT task_id) {
    std::lock_guard lock(mutex_);
    running_.erase(task_id);
}
