#pragma once
// The process's one dispatcher of main-thread work (see main_thread_task.h).

#include <condition_variable>
#include <map>
#include <mutex>

#include "foundation/main_thread_task.h"
#include "platform/win32/base_types.h"

class MainThreadDispatcher {
public:
    // Created on first use; the thread of that first use is the main thread.
    static MainThreadDispatcher& Instance();

    void SetTargetWindow(HWND window);
    HWND GetTargetWindow();
    void RegisterOwner(CMgrMainThreadTask* owner, bool add);
    bool IsOwnerRegistered(UINT owner_id);

    // Delivers a record: posted, or sent and waited for, to the target window; run at once when
    // synchronous on the main thread without a target; waited for in 100 ms steps when synchronous
    // on another thread without a target; queued when asynchronous without a target.
    // The record is never read here: it may be removed by its owner at any moment, so its ids and
    // flag travel alongside it and its address is only checked against its owner's table.
    void PostMainThreadTask(UINT owner_id, UINT task_id, MainThreadTaskRecord* record, bool synchronous);
    void QueueTask(UINT owner_id, UINT task_id, MainThreadTaskRecord* record, bool synchronous);
    // Delivers every queued record of owners still registered, in owner and task id order.
    void FlushQueuedTasks();
    // Handler of message 31027 on the target window.
    void RunMainThreadTask(HWND window, UINT message, WPARAM wparam, LPARAM lparam);

    DWORD MainThreadId() const { return main_thread_id_; }

private:
    MainThreadDispatcher();

    // Tells the record's owner, if it is still registered, that the record has run.
    void FinishRun(UINT owner_id, UINT task_id);

    struct Queued {
        MainThreadTaskRecord* record;
        bool synchronous;
    };

    std::mutex mutex_;
    std::condition_variable target_set_;
    const DWORD main_thread_id_;
    HWND target_ = nullptr;
    std::map<UINT, std::map<UINT, Queued>> queue_;  // owner id -> task id -> record
    std::map<UINT, CMgrMainThreadTask*> owners_;
};
