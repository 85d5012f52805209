#pragma once
// Work handed from any thread to the UI thread: an owner (CMgrMainThreadTask) wraps each piece
// of work in a record, and the process's MainThreadDispatcher delivers it with message 31027 to
// the target window, whose thread runs it.

#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <set>

#include "platform/win32/base_types.h"

constexpr UINT WM_MAIN_THREAD_TASK = 31027;

// Owner ids and task ids come from this one process-wide counter; the first id is 1.
UINT NextTaskId();

class IMainThreadCall {
public:
    virtual ~IMainThreadCall() = default;
    virtual int Invoke(UINT message, WPARAM wparam, LPARAM lparam) = 0;
};

class CMgrMainThreadTask;

struct MainThreadTaskRecord {
    enum Kind : int { kInterface = 0, kCallable = 1 };

    CMgrMainThreadTask* owner = nullptr;
    int kind = kInterface;
    UINT task_id = 0;
    UINT message = 0;
    WPARAM wparam = 0;
    LPARAM lparam = 0;
    std::shared_ptr<IMainThreadCall> call;
    std::function<int(UINT, WPARAM, LPARAM)> callable;
    bool synchronous = false;

    int Execute() const;
};

class CMgrMainThreadTask {
public:
    using Callable = std::function<int(UINT, WPARAM, LPARAM)>;

    // Takes an owner id and registers with the dispatcher.
    CMgrMainThreadTask();
    CMgrMainThreadTask(const CMgrMainThreadTask&) = delete;
    CMgrMainThreadTask& operator=(const CMgrMainThreadTask&) = delete;
    // Unregisters, then runs the records still pending in ascending id order on this thread
    // (unless the lifetime guard has expired: then they are dropped and a debug line says so).
    virtual ~CMgrMainThreadTask();

    UINT GetId() const { return id_; }
    UINT PostTask(Callable callable, UINT message, WPARAM wparam, LPARAM lparam, bool synchronous);
    UINT PostTask(std::shared_ptr<IMainThreadCall> call, UINT message, WPARAM wparam, LPARAM lparam, bool synchronous);
    bool IsPending(UINT task_id);
    bool RemoveTask(UINT task_id);
    std::size_t PendingCount();
    // The record's message may still arrive; it then runs nothing.
    int CancelTask(UINT task_id);
    // Deletes every record without running it.
    bool Clear();

    // The object whose state the posted work touches. Once it is gone, records are dropped instead
    // of run, so an owner destroyed as a member of that object never runs work on its remains.
    void SetLifetimeGuard(std::weak_ptr<const void> guard);

    // For the dispatcher: takes the record at this address out of the table to run it, or null
    // when it is not pending any more (removed, cancelled, cleared or already run). The address
    // is checked against the table before anything is read through it. The record's id stays
    // pending until EndRun, so work that asks about itself while it runs finds itself pending.
    std::unique_ptr<MainThreadTaskRecord> BeginRun(const MainThreadTaskRecord* record);
    void EndRun(UINT task_id);
    // Whether the records may still run, or must be dropped.
    bool GuardAlive();

private:
    UINT Post(std::unique_ptr<MainThreadTaskRecord> record, bool synchronous);

    const UINT id_;
    std::mutex mutex_;
    std::map<UINT, std::unique_ptr<MainThreadTaskRecord>> pending_;
    std::map<UINT, std::unique_ptr<MainThreadTaskRecord>> cancelled_;
    std::set<UINT> running_;
    bool guarded_ = false;
    std::weak_ptr<const void> guard_;
};

// Runs a taken record, or drops it with a debug line when its owner's object is gone.
void RunOrDropRecord(bool owner_object_alive, const MainThreadTaskRecord& record);
