#pragma once
// Validation of the files added to a conversion mode. Files of an extension the mode does not
// take, and files already in the list, are refused at once; every other file is read once on the
// checker's own worker to learn whether it opens and how many pages it has. Each outcome is
// queued as a result that the UI thread drains through ITask2UI (the progress dialog polls it).

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "convert/cnv_row.h"
#include "foundation/kv_vector.h"
#include "foundation/task.h"
#include "foundation/task_manager.h"
#include "foundation/task_to_ui.h"

using CnvRows = KvVector<std::wstring, std::shared_ptr<CCnvModel>>;

struct CnvCheckResult {
    std::wstring path;
    std::wstring message;
    // 0 readable, -1 refused or unreadable, 32 already in the list.
    int code = -1;
    int pageCount = 0;
};
using CnvCheckCallback = std::function<void(std::shared_ptr<CnvCheckResult>)>;

extern const wchar_t kUnsupportedFormatText[];  // "不支持该文件格式！"
extern const wchar_t kAlreadyListedText[];      // "文件已经存在！"
extern const wchar_t kInvalidPdfText[];         // "无效的pdf文件"
extern const wchar_t kUnknownErrorText[];       // "未知错误！"
extern const wchar_t kReversedPageRangeText[];  // "起始页码大于结束页码，请修改页码范围"

// Reads one file on the checker's worker; at the end of a run that was not stopped its result
// goes to the checker's queue. A stopped task, or one that never ran, delivers nothing.
class CTaskCnvIn : public ITask {
public:
    CTaskCnvIn(std::wstring path, CnvCheckCallback deliver);
    ~CTaskCnvIn() override;
    int Run() override;
    bool Stop() override;
    using ITask::Stop;

private:
    std::wstring path_;
    CnvCheckCallback deliver_;
    std::shared_ptr<CnvCheckResult> result_ = std::make_shared<CnvCheckResult>();
    std::atomic<bool> running_{true};
};

class CMgrCnvIn : public CTaskManager, public ITask2UI {
public:
    // extensions: lower case, without the dot.
    CMgrCnvIn(const CnvRows* rows, std::set<std::wstring> extensions);
    // Stops every check and waits for the worker before the queue goes.
    ~CMgrCnvIn();

    void SetResultCallback(CnvCheckCallback callback) { callback_ = std::move(callback); }
    // UI thread.
    void AddFile(const std::wstring& path);
    void AddFiles(const std::vector<std::wstring>& paths);

    std::size_t ResultCount() override;
    std::size_t TakeResults(std::size_t max) override;
    void ClearResults() override;
    std::size_t TaskCount() override;
    bool StopAll(bool wait) override;

private:
    void Queue(std::shared_ptr<CnvCheckResult> result);

    const CnvRows* rows_;
    CnvCheckCallback callback_;
    std::set<std::wstring> extensions_;
    std::mutex queueLock_;
    std::vector<std::shared_ptr<CnvCheckResult>> results_;
};
