#pragma once
// The reading queue: every drawing the viewer opens passes through it. Admission tests run on
// the UI thread; admitted paths are read one after another on one worker; every outcome, refused
// or read, waits in a locked queue until the UI thread drains it and hands it to the callback
// registered for its path.

#include <cstdint>
#include <map>
#include <memory>
#include <functional>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "app/controller/app_windows.h"
#include "app/controller/read_result.h"
#include "foundation/task_manager.h"
#include "foundation/task_to_ui.h"
#include "foundation/wnd2msg.h"

class COpenDrawingList;
struct COpenendStatus;

class CMgrReader : public CTaskManager, public ITask2UI, public SWnd2Msg {
public:
    // At most this many drawings open, queued or waiting at once.
    static constexpr std::size_t kMaxDrawings = 21;
    static constexpr UINT_PTR kDeliveryTimer = 100;
    static constexpr UINT kDeliveryMs = 500;

    // Runs the progress dialog over a batch of `count` results; returns when the batch is over.
    using BatchRunner = std::function<void(ITask2UI& source, int count)>;

    explicit CMgrReader(COpenDrawingList* list);
    ~CMgrReader() override;

    // Admission tests, then a queued read or a refusal waiting in the queue. The callback gets
    // the result at the next drain, never during this call.
    void Read(const std::wstring& path, ReadCallback callback);
    void ReadList(const std::vector<std::wstring>& paths, const ReadCallback& callback);
    // Queues a Tangent re-read of an open drawing; progress goes into the status's counter.
    void ReadTangent(const std::wstring& path, const std::shared_ptr<COpenendStatus>& status, ReadCallback callback);
    void CancelTangent(const std::wstring& path);
    // Above 0: the progress dialog drains the batch and this returns when it is over. Otherwise
    // the queue's own timer drains in the background.
    void StartDelivery(int count);

    std::size_t ResultCount() override;
    std::size_t TakeResults(std::size_t max) override;
    void ClearResults() override;
    std::size_t TaskCount() override;
    bool StopAll(bool wait) override;

    // Where account texts and usage events go (null: none).
    void SetAppParts(IAppParts* parts) { parts_ = parts; }
    // Replaces the progress dialog (headless runs and tests).
    void SetBatchRunner(BatchRunner runner) { batch_runner_ = std::move(runner); }

protected:
    BOOL ProcessWindowMessage(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam, LRESULT& result) override;

private:
    // The waiting results, shared with the tasks' sinks. A task counts as pending from the moment
    // it is made until its result is queued, so a drain never ends in the gap between a task
    // leaving the task manager and its result arriving.
    struct ResultQueue {
        std::mutex lock;
        std::vector<std::shared_ptr<CMgrReadResult>> results;
        std::size_t pending = 0;
    };

    void OnTimer(UINT_PTR id);
    void Refuse(const std::wstring& path, std::int32_t code, const std::wstring& message);
    void AddReadTask(const std::wstring& key, const std::wstring& path, bool tangent,
                     std::shared_ptr<std::atomic<int>> progress);

    COpenDrawingList* list_;
    IAppParts* parts_ = nullptr;
    BatchRunner batch_runner_;
    std::map<std::wstring, ReadCallback> callbacks_;
    std::set<std::wstring> extensions_;
    std::shared_ptr<ResultQueue> queue_ = std::make_shared<ResultQueue>();
};
