#pragma once
// The model of one conversion mode: its file list, its options, its page, its two workers (one
// validating added files, one converting them one after another) and the life of a batch:
// adding files, validating them, starting and stopping conversions, applying each result on the
// UI thread, and, once the batch's last result has been applied, the finish dialog or the
// summary of failures. The five mode classes only choose the page, the formats and the
// option defaults.

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "convert/cnv_check.h"
#include "convert/cnv_lst.h"
#include "convert/cnv_options.h"
#include "convert/cnv_prompts.h"
#include "convert/cnv_tables.h"
#include "convert/file_drop_handler.h"
#include "foundation/main_thread_task.h"
#include "foundation/task_manager.h"

namespace SOUI {
class SWindow;
}
class CCnvUI;

// What a refused operation answers.
constexpr int kCnvRefused = 102;

class CMdlCnv : public IFileDropHandler {
public:
    CMdlCnv();
    // Stops the conversions and waits for the worker; results still on their way are dropped.
    ~CMdlCnv() override;
    CMdlCnv(const CMdlCnv&) = delete;
    CMdlCnv& operator=(const CMdlCnv&) = delete;

    void OnDropFiles(HDROP drop) override;

    virtual int GetPageId() const { return 0; }
    virtual std::vector<CFileFormat> GetInputFormats() const { return CadInputFormats(); }
    virtual std::vector<CFileFormat> GetOutputFormats() const { return NewestSaveTypeFormats(); }

    // The prompts every later dialog goes through; set before CreateUI.
    void SetPrompts(std::shared_ptr<ICnvPrompts> prompts) { prompts_ = std::move(prompts); }
    ICnvPrompts* Prompts() const { return prompts_.get(); }
    // Once: keeps the host window, makes the page's UI over `page` (none without a page) and the
    // checker of added files. Later calls do nothing.
    int CreateUI(HWND host, SOUI::SWindow* page);
    int RefreshUI();
    // 0 when idle, else kCnvRefused after the busy tip.
    int CheckIdle();
    // Idle: not running, no conversion and no validation under way; otherwise the busy tip.
    bool IsIdle();
    bool IsRunning() const { return running_; }
    // Brings the conversion window forward (a hidden one stays hidden) and returns it.
    HWND ActivateOwner();

    void AddFilesByDialog();
    void AddFolder();
    void AddFiles(const std::vector<std::wstring>& paths);
    void ClearList();
    // The start button: stops a running batch, otherwise converts every row again.
    void StartOrStopAll();
    void StartRow(CCnvModel* row);
    // A row's control button: stops it while it converts, otherwise converts it alone.
    void OnRowControl(CCnvModel* row);
    bool OnRowRemove(CCnvModel* row);
    void OnFileChecked(std::shared_ptr<CnvCheckResult> result);
    // Any thread: posts the result to the UI thread.
    void OnConvertResult(CConvertResult result);
    void ApplyConvertResult(const CConvertResult& result);
    void ResetBatch();

    CCnvLst& List() { return *list_; }
    CCnvOptions& Options() { return options_; }
    const CnvBatchSummary& Summary() const { return summary_; }
    CCnvUI* PageUi() { return ui_.get(); }
    ITask2UI* Checker() { return checker_.get(); }

protected:
    // For the mode classes' destructors, before the workers stop.
    void StopWorkers();

    CCnvOptions options_;

private:
    void EndBatch();

    HWND host_ = nullptr;
    std::unique_ptr<CCnvUI> ui_;
    std::shared_ptr<CCnvLst> list_ = std::make_shared<CCnvLst>();
    bool uiMade_ = false;
    bool running_ = false;
    CnvBatchSummary summary_;
    // Jobs made whose result has not been applied yet: the batch ends when it falls to 0, once,
    // after every delivery of its rows has been applied.
    int outstanding_ = 0;
    std::shared_ptr<ICnvPrompts> prompts_;
    std::shared_ptr<CMgrMainThreadTask> mainThreadTasks_;
    std::shared_ptr<CTaskManager> converter_;
    std::shared_ptr<CMgrCnvIn> checker_;
    // The posted results check it before they touch the model.
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

class CMdlCad2Bmp : public CMdlCnv {
public:
    CMdlCad2Bmp();
    ~CMdlCad2Bmp() override;
    int GetPageId() const override { return kPageCad2Bmp; }
    std::vector<CFileFormat> GetOutputFormats() const override { return ImageOutputFormats(); }
};

class CMdlCad2Pdf : public CMdlCnv {
public:
    CMdlCad2Pdf();
    ~CMdlCad2Pdf() override;
    int GetPageId() const override { return kPageCad2Pdf; }
    std::vector<CFileFormat> GetOutputFormats() const override { return PdfFormats(); }
};

class CMdlPdf2Cad : public CMdlCnv {
public:
    CMdlPdf2Cad();
    ~CMdlPdf2Cad() override;
    int GetPageId() const override { return kPagePdf2Cad; }
    std::vector<CFileFormat> GetInputFormats() const override { return PdfFormats(); }
    std::vector<CFileFormat> GetOutputFormats() const override { return NewestSaveTypeFormats(); }
};

class CMdlCad2Ver : public CMdlCnv {
public:
    CMdlCad2Ver();
    ~CMdlCad2Ver() override;
    int GetPageId() const override { return kPageCad2Ver; }
    std::vector<CFileFormat> GetOutputFormats() const override { return DwgVersionFormats(); }
};

class CMdlCad2Cad : public CMdlCnv {
public:
    CMdlCad2Cad();
    ~CMdlCad2Cad() override;
    int GetPageId() const override { return kPageCad2Cad; }
    std::vector<CFileFormat> GetOutputFormats() const override { return CadFormatOutputs(); }
};
