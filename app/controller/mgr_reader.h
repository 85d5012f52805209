#pragma once
// The reading queue: every drawing the viewer opens passes through it. Admission tests run on
// the UI thread; admitted paths are read one after another on one worker; every outcome, refused
// or read, waits in a locked queue until the UI thread drains it and hands it to its callback: a
// refusal to the callback it was asked with, a read to the one registered for its path.

#include <cstdint>
#include <map>
#include <memory>
#include <functional>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "app/controller/app_windows.h"
#include "app/controller/read_result.h"
#include "foundation/task_manager.h"
#include "foundation/task_to_ui.h"
#include "foundation/wnd2msg.h"
#include "platform/win32/window_constants.h"

class COpenDrawingList;
class SDlgImporting;
struct COpenendStatus;

class CMgrReader : public CTaskManager, public ITask2UI, public SWnd2Msg {
public:
    // At most this many drawings open, queued or waiting at once.
    static constexpr std::size_t kMaxDrawings = 21;
    static constexpr UINT_PTR kDeliveryTimer = 100;
    static constexpr UINT kDeliveryMs = 500;
    // Posted to the reader's window by a task whose result was queued.
    static constexpr UINT kMsgResultQueued = WM_USER + 1;

    // Runs the progress dialog over a batch of `count` results; returns when the batch is over.
    using BatchRunner = std::function<void(ITask2UI& source, int count)>;

    explicit CMgrReader(COpenDrawingList* list);
    ~CMgrReader() override;

    // Admission tests, then a queued read or a refusal waiting in the queue. The callback gets
    // the result at the next drain, never during this call. A path that is open, queued, being
    // read or whose result waits is refused as already open.
    void Read(const std::wstring& path, ReadCallback callback);
    void ReadList(const std::vector<std::wstring>& paths, const ReadCallback& callback);
    // Starts reading a drawing before anyone asks for it (the one the program was started
    // with, while its windows are built). The first Read of that path takes this read over, and
    // its result waits for that Read whatever drains meanwhile. Nothing happens for a path Read
    // would refuse: the Read later refuses it.
    void ReadAhead(const std::wstring& path);
    // Reads joined to the batch whose progress dialog runs now: it waits for these as well and
    // counts them in its total.
    void JoinBatch(const std::vector<std::wstring>& paths, const ReadCallback& callback);
    // Queues a Tangent re-read of an open drawing; progress goes into the status's counter.
    void ReadTangent(const std::wstring& path, const std::shared_ptr<COpenendStatus>& status, ReadCallback callback);
    void CancelTangent(const std::wstring& path);
    // Above 0: the progress dialog drains the batch and this returns when it is over; a batch
    // whose files are all read already (a drawing read while the windows were being built) is
    // delivered at once, with no dialog to show and paint. Otherwise the queue's own timer
    // drains in the background.
    void StartDelivery(int count);

    std::size_t ResultCount() override;
    std::size_t TakeResults(std::size_t max) override;
    void ClearResults() override;
    // The tasks not finished with: queued, running, or with a result still waiting. A drain that
    // took nothing and then sees 0 here is over: no result can arrive between the two calls.
    std::size_t TaskCount() override;
    bool StopAll(bool wait) override;

    // Where account texts and usage events go (null: none).
    void SetAppParts(IAppParts* parts) { parts_ = parts; }
    // Replaces the progress dialog (headless runs and tests).
    void SetBatchRunner(BatchRunner runner) { batch_runner_ = std::move(runner); }

protected:
    BOOL ProcessWindowMessage(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam, LRESULT& result) override;

private:
    // With nothing being read, takes every result in and gives how many tasks are left to come;
    // else takes none and gives the batch's count.
    int DeliverWhatIsRead(int count);
    // The waiting results, shared with the tasks' sinks, and the tasks made whose result is not
    // queued yet (a task leaves the task manager's list before its result arrives).
    struct Waiting {
        std::shared_ptr<CMgrReadResult> result;
        // A refusal's own callback; empty for a task's result, which goes by its path.
        ReadCallback callback;
    };
    struct ResultQueue {
        std::mutex lock;
        std::vector<Waiting> results;
        std::size_t unqueued = 0;
        // The reader's window while it lives: told of each result queued, so that a drain
        // running takes the result at once rather than at its next tick.
        HWND wake = nullptr;
    };

    struct Refusal {
        std::int32_t code;
        const wchar_t* message;
    };
    // Why a path may not be read now; empty when it may.
    std::optional<Refusal> AdmissionRefusal(const std::wstring& path);
    void OnTimer(UINT_PTR id);
    void OnResultQueued();
    void Refuse(const std::wstring& path, std::int32_t code, const std::wstring& message, ReadCallback callback);
    // The result has left the queue: its path may be read again.
    void Release(const Waiting& waiting);
    void AddReadTask(const std::wstring& key, const std::wstring& path, bool tangent,
                     std::shared_ptr<std::atomic<int>> progress);

    COpenDrawingList* list_;
    IAppParts* parts_ = nullptr;
    BatchRunner batch_runner_;
    std::map<std::wstring, ReadCallback> callbacks_;
    // Paths admitted for reading whose result has not been taken yet.
    std::set<std::wstring> reading_;
    // Paths read ahead that no Read has taken over yet, and the results of those that came.
    std::set<std::wstring> read_ahead_;
    std::map<std::wstring, Waiting> read_ahead_results_;
    // The progress dialog of the batch being delivered; null outside StartDelivery.
    SDlgImporting* batch_dialog_ = nullptr;
    // Whether the queue's own timer drains in the background.
    bool draining_in_background_ = false;
    std::set<std::wstring> extensions_;
    std::shared_ptr<ResultQueue> queue_ = std::make_shared<ResultQueue>();
};
