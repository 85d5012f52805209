#pragma once
// What a conversion mode asks of the user and of the desktop: its message dialogs, the file
// and folder pickers, the validation progress, the result summary, the folder it opens and the
// usage report of a batch. The window supplies the dialogs; tests answer in their place.

#include <string>
#include <vector>

#include "app/controller/failed_file_map.h"
#include "convert/cnv_options.h"
#include "convert/cnv_tables.h"
#include "foundation/task_to_ui.h"
#include "platform/win32/base_types.h"
#include "platform/win32/clipboard.h"

// Failure text -> the source paths that failed with it.
using CnvFailures = FailedFileMap;

struct CnvBatchSummary {
    int started = 0;
    int succeeded = 0;
    int failed = 0;
    // Rows whose conversion was stopped before it ended.
    int stopped = 0;
    std::wstring lastOutputPath;
    std::vector<std::wstring> succeededFiles;
    CnvFailures failures;
};

// The finish dialog's line: "文件已全部转换完成" when no row was stopped, else how many were
// converted and how many stopped.
std::wstring FinishedLine(const CnvBatchSummary& summary);

// The summary dialog's two uses.
enum CnvSummaryKind : int { kSummaryAdding = 0, kSummaryConverting = 1 };

class ICnvPrompts {
public:
    virtual ~ICnvPrompts() = default;
    // "提示" / "正在执行转换任务" + line feed + "请在转换完成后再执行此操作".
    virtual void ShowBusyTip(HWND owner) = 0;
    // A question with "确定" and "取消"; true for "确定".
    virtual bool Confirm(HWND owner, const std::wstring& line) = 0;
    virtual std::vector<std::wstring> PickFiles(HWND owner, const std::vector<CFileFormat>& formats) = 0;
    // Every file below the chosen folders.
    virtual std::vector<std::wstring> PickFolderFiles(HWND owner) = 0;
    // The dropped paths, a folder replaced by every file below it.
    virtual std::vector<std::wstring> DroppedPaths(HDROP drop) = 0;
    // Runs until the checker has no task and no result left, handing each result on.
    virtual void RunCheckProgress(HWND owner, ITask2UI& checker, int fileCount) = 0;
    // True when the user asks to open the output folder.
    virtual bool ShowFailures(HWND owner, const CnvFailures& failures, int fileCount, CnvSummaryKind kind) = 0;
    // The finish dialog, saying what the batch did (FinishedLine); true for "前往导出文件夹".
    virtual bool ShowFinished(HWND owner, const CnvBatchSummary& summary) = 0;
    virtual void OpenFolder(HWND owner, const std::wstring& folder) = 0;
    // One folder for the output, starting at `start`; empty when cancelled.
    virtual std::wstring PickOutputFolder(HWND owner, const std::wstring& start) = 0;
    // Opens the file manager with the file selected.
    virtual void RevealFile(const std::wstring& path) = 0;
    virtual void ReportBatch(const CnvBatchSummary&, const CCnvOptions&, int /*pageId*/) {}
};
