/*
 * Runs a conversion page, from choosing files to reporting the outcome. Paths from a dialog,
 * folder or drop go through AddFiles to checker_, whose callback adds a row for an accepted file.
 * StartRow queues a job on converter_; OnConvertResult posts its result to the UI thread, where
 * ApplyConvertResult updates the row and summary_. outstanding_ counts results still due, and at
 * zero EndBatch reports and clears the summary. CreateUI must run before files can be added,
 * because it makes the checker.
 */
#include "convert/mdl_cnv.h"

#include "convert/cnv_ui.h"
#include "convert/convert_file.h"
#include "foundation/path_parts.h"
#include "foundation/text_edit.h"
#include "platform/win32/win32.h"
#include "ui/helpers/window_helpers.h"

namespace {

const wchar_t kClearQuestion[] = L"是否清空列表中的所有文件？";
const wchar_t kRemoveQuestion[] = L"是否从列表中移除该文件？";

std::wstring FolderOf(const std::wstring& path) { return GetDirectoryPart(path) + L"/"; }

}  // namespace

CMdlCnv::CMdlCnv()
    : mainThreadTasks_(std::make_shared<CMgrMainThreadTask>()), converter_(std::make_shared<CTaskManager>(1)) {
    mainThreadTasks_->SetLifetimeGuard(alive_);
}

CMdlCnv::~CMdlCnv() { StopWorkers(); }

// The converter stops first because its jobs report through mainThreadTasks_. alive_ goes next, so
// that results already posted, which hold a plain this, are no longer run.
void CMdlCnv::StopWorkers() {
    if (converter_) converter_->StopAll(true);
    alive_.reset();
    mainThreadTasks_.reset();
    checker_.reset();
}

// Works once; later calls return at uiMade_. Without a page there is no ui_, but the checker is
// still made, so files can be added with no view.
int CMdlCnv::CreateUI(HWND host, SOUI::SWindow* page) {
    if (uiMade_) return 0;
    host_ = host;
    if (page) {
        ui_.reset(CCnvUI::Create(GetPageId(), page));
        ui_->Init(list_, this);
    }
    uiMade_ = true;
    std::set<std::wstring> extensions;
    for (const CFileFormat& format : GetInputFormats()) extensions.insert(ChangeCaseW(format.extension, true));
    checker_ = std::make_shared<CMgrCnvIn>(&list_->Rows(), std::move(extensions));
    checker_->SetResultCallback([this](std::shared_ptr<CnvCheckResult> result) { OnFileChecked(std::move(result)); });
    return 0;
}

int CMdlCnv::RefreshUI() {
    if (ui_) ui_->Update(*list_, options_);
    return 0;
}

// More than a query: when work is pending it also brings the window forward and shows the busy
// tip. outstanding_ covers results that are posted but not yet applied, which the task counts do
// not show.
bool CMdlCnv::IsIdle() {
    const bool idle = !running_ && outstanding_ == 0 && converter_->TaskCount() == 0 &&
                      (!checker_ || checker_->TaskCount() == 0);
    if (!idle && prompts_) prompts_->ShowBusyTip(ActivateOwner());
    return idle;
}

int CMdlCnv::CheckIdle() { return IsIdle() ? 0 : kCnvRefused; }

// Restores a minimised window before activating it and leaves a hidden one hidden. A null or dead
// handle is returned unchanged.
HWND CMdlCnv::ActivateOwner() {
    if (!host_ || !IsWindow(host_)) return host_;
    if (IsIconic(host_)) SendMessageW(host_, WM_SYSCOMMAND, SC_RESTORE, 0);
    if (IsWindowVisible(host_)) {
        ShowWindow(host_, SW_SHOW);
        ActivateWindowIfAlive(host_);
    }
    return host_;
}

void CMdlCnv::AddFilesByDialog() {
    if (!IsIdle() || !prompts_) return;
    AddFiles(prompts_->PickFiles(ActivateOwner(), GetInputFormats()));
}

void CMdlCnv::AddFolder() {
    if (!IsIdle() || !prompts_) return;
    AddFiles(prompts_->PickFolderFiles(ActivateOwner()));
}

void CMdlCnv::OnDropFiles(HDROP drop) {
    if (!IsIdle() || !prompts_) return;
    AddFiles(prompts_->DroppedPaths(drop));
}

void CMdlCnv::AddFiles(const std::vector<std::wstring>& paths) {
    if (paths.empty() || !checker_) return;
    const std::uint64_t rowsBefore = list_->Rows().Size();
    checker_->AddFiles(paths);
    // The check results must have reached OnFileChecked by the time this returns, since the
    // failures are read right after it.
    if (prompts_) prompts_->RunCheckProgress(ActivateOwner(), *checker_, static_cast<int>(paths.size()));
    if (!summary_.failures.empty()) {
        // The rows added and the files refused: a cancelled check leaves the rest out of both.
        std::size_t refused = 0;
        for (const auto& [reason, files] : summary_.failures) refused += files.size();
        // With 10 rows before, 13 now and 2 refused, the notice counts 5 files.
        const auto counted = static_cast<int>(list_->Rows().Size() - rowsBefore + refused);
        if (prompts_) prompts_->ShowFailures(ActivateOwner(), summary_.failures, counted, kSummaryAdding);
        // Conversion batches use the same summary_, so refusals left here would turn up in the
        // next batch's notice.
        ResetBatch();
    }
    RefreshUI();
}

void CMdlCnv::OnFileChecked(std::shared_ptr<CnvCheckResult> result) {
    if (result->code != 0) {
        // Keyed by message, so files refused for the same reason share one entry.
        summary_.failures[result->message].push_back(result->path);
    } else {
        auto row = std::make_shared<CCnvModel>(result->path, [this](CCnvModel* r) { OnRowControl(r); });
        row->removeCallback = [this](CCnvModel* r) { return OnRowRemove(r); };
        row->revealCallback = [this](const std::wstring& path) {
            if (prompts_) prompts_->RevealFile(path);
        };
        row->pageTotal = result->pageCount;
        row->firstPage = 1;
        row->lastPage = result->pageCount;
        list_->Add(row);
    }
    RefreshUI();
}

void CMdlCnv::ClearList() {
    // The size is tested first so that an empty list ends quietly, without the busy tip of IsIdle.
    if (list_->Rows().Size() == 0 || !IsIdle()) return;
    if (prompts_ && prompts_->Confirm(ActivateOwner(), kClearQuestion)) {
        list_->Clear();
        RefreshUI();
    }
}

bool CMdlCnv::OnRowRemove(CCnvModel* row) {
    if (!IsIdle()) return false;
    if (prompts_ && prompts_->Confirm(ActivateOwner(), kRemoveQuestion)) {
        list_->Remove(row->sourcePath);
        RefreshUI();
    }
    return true;
}

void CMdlCnv::StartOrStopAll() {
    if (running_) {
        // running_ stays true until the stopped jobs have reported and EndBatch clears it.
        converter_->StopAll(false);
    } else {
        const CnvRows& rows = list_->Rows();
        // An empty list must not set running_: with no job there is no result, and EndBatch would
        // not come to clear it.
        if (rows.Size() > 0) running_ = true;
        for (std::uint64_t i = 0; i < rows.Size(); ++i) StartRow(rows.At(i).get());
    }
    RefreshUI();
}

void CMdlCnv::StartRow(CCnvModel* row) {
    // A row that converts keeps its job: a second start would only be refused by the manager and
    // its "stopped" answer would set the running row back to waiting.
    if (row->state == kRowConverting || converter_->GetTaskState(row->sourcePath) != -1) return;
    row->progress->store(0);
    row->state = kRowConverting;
    row->errorText.clear();
    // The job carries this number back, so ApplyConvertResult can tell its answer from that of an
    // earlier job for the same path.
    ++row->jobSerial;
    auto job = std::make_shared<CConvertFile>();
    CCnvOptions& options = job->Options();
    // Copied before the row's own values are set, which it would otherwise overwrite. Later
    // changes to options_ do not reach a queued job.
    options = options_;
    if (options_.srcToOutDir) options.outDir = FolderOf(row->sourcePath) + kOutputFolderName + L"/";
    options.sourcePath = row->sourcePath;
    // Rows count pages from 1 with both ends included, jobs from 0 with a length: pages 3 to 5
    // become pageStart 2 and pageCount 3.
    options.pageStart = row->firstPage - 1;
    options.pageCount = row->lastPage - row->firstPage + 1;
    options.progress = row->progress;
    options.jobSerial = row->jobSerial;
    options.resultSink = [this](CConvertResult result) { OnConvertResult(std::move(result)); };
    // Counted before AddTask hands the job over, so that no result can arrive uncounted.
    ++outstanding_;
    ++summary_.started;
    converter_->AddTask(row->sourcePath, std::move(job), false);
}

// Starting a single row leaves running_ false; outstanding_ alone keeps the page busy, and
// StartOrStopAll would then start the other rows instead of stopping.
void CMdlCnv::OnRowControl(CCnvModel* row) {
    if (row->state == kRowConverting)
        converter_->StopTask(row->sourcePath);
    else
        StartRow(row);
    RefreshUI();
}

void CMdlCnv::OnConvertResult(CConvertResult result) {
    // Runs where the job goes: on the worker, or on the UI thread for a job stopped before it
    // ran. Only posts; the guard drops what arrives after the model has gone.
    std::shared_ptr<CMgrMainThreadTask> tasks = mainThreadTasks_;
    // Empty once StopWorkers has run; the result is then dropped.
    if (!tasks) return;
    tasks->PostTask(
        [this, result = std::move(result)](UINT, WPARAM, LPARAM) {
            ApplyConvertResult(result);
            return 0;
        },
        0, 0, 0, false);
}

void CMdlCnv::ApplyConvertResult(const CConvertResult& result) {
    // Lowered even when the row has gone or has a newer job, since the batch could otherwise not
    // end.
    --outstanding_;
    const std::uint64_t index = list_->Rows().IndexOf(result.sourcePath);
    if (index != CnvRows::kMissing) {
        CCnvModel& row = *list_->Rows().At(index);
        if (row.jobSerial == result.jobSerial) {
            // Code -2 is a stopped job and is taken back out of started: 5 rows started and 2
            // stopped leave started at 3, the count the notice gets.
            if (result.code == -2) {
                row.progress->store(0);
                row.state = kRowWaiting;
                row.errorText.clear();
                --summary_.started;
                ++summary_.stopped;
            } else if (result.code != 0) {
                row.state = kRowFailed;
                row.errorText = result.errorText.empty() ? kUnknownErrorText : result.errorText;
                summary_.failures[row.errorText].push_back(result.sourcePath);
                ++summary_.failed;
            } else {
                row.progress->store(100);
                row.state = kRowSucceeded;
                row.errorText.clear();
                row.outputPath = result.outputPath;
                summary_.succeededFiles.push_back(result.sourcePath);
                summary_.lastOutputPath = result.outputPath;
                ++summary_.succeeded;
            }
        }
    }
    // Checked after the result is entered in summary_, so that the notice includes the last job
    // too.
    if (outstanding_ == 0) EndBatch();
    RefreshUI();
}

void CMdlCnv::EndBatch() {
    // Over: a close request while the notice below is open finds nothing running.
    running_ = false;
    // A batch whose every row was stopped converted nothing: nothing to announce.
    if (summary_.started > 0 && prompts_) {
        const HWND owner = ActivateOwner();
        bool openFolder = false;
        if (summary_.failures.empty()) {
            openFolder = prompts_->ShowFinished(owner, summary_);
        } else {
            // ShowFailures stands left of && so that the notice appears even when nothing
            // succeeded; only opening the folder depends on a success.
            openFolder = prompts_->ShowFailures(owner, summary_.failures, summary_.started, kSummaryConverting) &&
                         summary_.succeeded > 0;
        }
        if (openFolder && !summary_.lastOutputPath.empty())
            prompts_->OpenFolder(owner, GetDirectoryPart(summary_.lastOutputPath));
        prompts_->ReportBatch(summary_, options_, GetPageId());
    }
    // Cleared last, because the notices, the folder path and ReportBatch all read the summary.
    ResetBatch();
}

void CMdlCnv::ResetBatch() { summary_ = CnvBatchSummary{}; }

namespace {

// The options of a mode: its defaults, then what the option file holds.
void PrepareOptions(CCnvOptions& options, int mode, int pageId, const std::wstring& fmt, int fmtVal, int fmtVer,
                    int background, int quality, int pageX, int pageY) {
    options.mode = mode;
    options.outDir = DefaultOutputFolder();
    options.srcToOutDir = false;
    options.fmtStr = fmt;
    options.fmtVal = fmtVal;
    options.fmtVer = fmtVer;
    options.colorBkgnd = background;
    options.colorLine = 1;
    options.quality = quality;
    options.rotate = 0;
    options.pageX = pageX;
    options.pageY = pageY;
    // Must stay last, or the defaults above would overwrite the loaded values.
    LoadOptions(options, pageId);
}

// Callers pass the front of GetOutputFormats, so that list must not be empty.
void PrepareFromFirstOutput(CCnvOptions& options, int mode, int pageId, const CFileFormat& first) {
    PrepareOptions(options, mode, pageId, first.extension, first.save_type, first.version, -1, 100, 0, 0);
}

}  // namespace

CMdlCad2Bmp::CMdlCad2Bmp() { PrepareOptions(options_, kCnvCad2Image, GetPageId(), L"jpg", -1, -1, 0, 50, 0, 0); }
// Saving here happens before ~CMdlCnv stops the workers, as the derived destructor body runs
// first.
CMdlCad2Bmp::~CMdlCad2Bmp() { SaveOptions(options_, GetPageId()); }

CMdlCad2Pdf::CMdlCad2Pdf() { PrepareOptions(options_, kCnvCad2Pdf, GetPageId(), L"pdf", -1, -1, -1, 0, 210, 297); }
CMdlCad2Pdf::~CMdlCad2Pdf() { SaveOptions(options_, GetPageId()); }

CMdlPdf2Cad::CMdlPdf2Cad() { PrepareFromFirstOutput(options_, kCnvPdf2Cad, GetPageId(), GetOutputFormats().front()); }
CMdlPdf2Cad::~CMdlPdf2Cad() { SaveOptions(options_, GetPageId()); }

CMdlCad2Ver::CMdlCad2Ver() {
    PrepareFromFirstOutput(options_, kCnvCad2CadVersion, GetPageId(), GetOutputFormats().front());
}
CMdlCad2Ver::~CMdlCad2Ver() { SaveOptions(options_, GetPageId()); }

// Starts with the same mode as CMdlCad2Ver, so that default mode cannot tell the two pages apart.
CMdlCad2Cad::CMdlCad2Cad() {
    PrepareFromFirstOutput(options_, kCnvCad2CadVersion, GetPageId(), GetOutputFormats().front());
}
CMdlCad2Cad::~CMdlCad2Cad() { SaveOptions(options_, GetPageId()); }
