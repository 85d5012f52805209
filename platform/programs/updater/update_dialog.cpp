/*
 * Runs the update window as a small state machine: ShowStage records the stage and sets the texts
 * and buttons that belong to it, and button clicks or posted messages move it on. Confirming
 * starts a thread that runs DownloadPackage and touches no control; it stores its counters in
 * atomics and posts kProgress, kWaiting and kFinished to the window. The outcome travels in
 * result_, which the window reads after joining the thread. StopDownload has to come before a new
 * download and before the dialog is destroyed, because the thread works on the dialog's own
 * members.
 */
#include "platform/programs/updater/update_dialog.h"

#include "platform/partners/common/desktop_open.h"
#include "platform/partners/common/process_end.h"
#include "platform/soui/event.h"
#include "platform/soui/progress.h"
#include "platform/win32/message_loop.h"
#include "platform/win32/monitor.h"
#include "platform/win32/wide_text.h"
#include "platform/win32/window.h"

namespace velmora::programs {
namespace {

std::wstring Wide(const std::string& text) { return win32::Utf8ToWide(text); }

}  // namespace

UpdateDialog::UpdateDialog(UpdateOptions options, std::optional<UpdateManifest> manifest, std::string problem,
                           std::string folder)
    : SHostWnd(L"LAYOUT:XML_UPDATE"),
      options_(std::move(options)),
      manifest_(std::move(manifest)),
      problem_(std::move(problem)),
      folder_(std::move(folder)) {}

// The thread uses this object's members, and destroying a std::thread that is still joinable ends
// the process, so the join comes first.
UpdateDialog::~UpdateDialog() {
    StopDownload();
    if (GetHwnd()) DestroyWindow();
}

// The window is created hidden and without a size, then scaled, laid out and centred before it
// appears. The scale is in percent of 96 dpi: 144 dpi gives 150.
bool UpdateDialog::Show() {
    if (!Create(nullptr, WS_POPUP, 0, 0, 0, 0, 0)) return false;
    SetHostScale(static_cast<int>(GetDpiForWindow(GetHwnd()) * 100 / 96));
    UpdateLayout();
    RECT rect;
    ::GetWindowRect(GetHwnd(), &rect);
    MONITORINFO monitor;
    GetMonitorInfoW(MonitorFromPoint(POINT{0, 0}, MONITOR_DEFAULTTOPRIMARY), &monitor);
    // The work area need not start at 0,0, so its left and top are added to the centring offset.
    // With a work area 1920 wide and a window 480 wide, the offset is 720.
    const RECT work = monitor.rcWork;
    const int width = rect.right - rect.left, height = rect.bottom - rect.top;
    ::SetWindowPos(GetHwnd(), nullptr, work.left + (work.right - work.left - width) / 2,
                   work.top + (work.bottom - work.top - height) / 2, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_SHOWWINDOW);
    ShowStage(manifest_ ? Stage::Offer : Stage::Unavailable);
    return true;
}

// An empty caption hides its button. The progress bar follows stage_, so ShowStage has to store
// the new stage before it calls this.
void UpdateDialog::SetTexts(const std::wstring& headline, const std::wstring& notes, const std::wstring& primary,
                            const std::wstring& secondary) {
    FindChildByName(L"txt_headline")->SetWindowText(headline);
    FindChildByName(L"txt_notes")->SetWindowText(notes);
    SOUI::SWindow* first = FindChildByName(L"btn_primary");
    first->SetWindowText(primary);
    first->SetVisible(!primary.empty());
    SOUI::SWindow* second = FindChildByName(L"btn_secondary");
    second->SetWindowText(secondary);
    second->SetVisible(!secondary.empty());
    FindChildByName(L"wnd_progress")->SetVisible(stage_ == Stage::Downloading || stage_ == Stage::WaitingForViewer);
}

void UpdateDialog::ShowStage(Stage stage) {
    stage_ = stage;
    // Unavailable is the one stage reached without a manifest; the others start from Offer, so
    // they may use manifest_ directly.
    const std::wstring version = manifest_ ? Wide(manifest_->version) : L"";
    switch (stage) {
        case Stage::Unavailable:
            SetTexts(L"暂时无法获取更新信息", L"请检查网络连接后再试。\n" + Wide(problem_), L"关闭", L"");
            break;
        case Stage::Offer:
            SetTexts(L"发现新版本 " + version, manifest_->notes.empty() ? L"修复问题并提升稳定性。" : Wide(manifest_->notes),
                     L"立即更新", L"以后再说");
            break;
        case Stage::Downloading:
            SetTexts(L"正在下载新版本 " + version, L"下载完成后，安装包所在的文件夹会自动打开。", L"", L"取消");
            break;
        case Stage::WaitingForViewer:
            SetTexts(L"下载完成，等待VelmoraCAD看图退出", L"请关闭VelmoraCAD看图，更新包随后放入更新文件夹。", L"", L"取消");
            break;
        case Stage::Done:
            SetTexts(L"新版本 " + version + L" 已下载", L"更新包已保存到：\n" + Wide(result_.path) +
                         L"\n请在打开的文件夹中安装新版本。",
                     L"完成", L"");
            break;
        case Stage::Failed:
            SetTexts(L"更新未完成", L"请检查网络连接后重试。\n" + Wide(result_.error), L"重试", L"关闭");
            break;
    }
}

// Returns false for events it has no use for, so the caller can tell they were not handled.
bool UpdateDialog::OnFireEvent(SOUI::EventArgs& event) {
    if (event.GetID() != SOUI::EVT_CMD) return false;
    if (event.NameFrom() == L"btn_primary") {
        OnBtnPrimary();
    } else if (event.NameFrom() == L"btn_secondary" || event.NameFrom() == L"btn_close") {
        OnBtnSecondary();
    } else {
        return false;
    }
    return true;
}

// Failed starts again, and DownloadPackage continues from a part that was kept. The default serves
// Unavailable and Done, where the button closes the window; the two downloading stages hide it.
void UpdateDialog::OnBtnPrimary() {
    switch (stage_) {
        case Stage::Offer:
        case Stage::Failed: StartDownload(); break;
        default: DestroyWindow(); break;
    }
}

void UpdateDialog::OnBtnSecondary() {
    StopDownload();
    DestroyWindow();
}

void UpdateDialog::StartDownload() {
    // Assigning to a thread that is still joinable would end the process. StopDownload also raises
    // cancel_, so the flag is cleared after it, not before.
    StopDownload();
    cancel_ = false;
    received_ = 0;
    total_ = manifest_->size;
    ShowStage(Stage::Downloading);
    // Read here and captured by value, so the thread does not have to ask the dialog for its
    // handle.
    HWND window = GetHwnd();
    download_ = std::thread([this, window] {
        DownloadHooks hooks;
        hooks.cancel = &cancel_;
        hooks.progress = [this, window](std::uint64_t received, std::uint64_t total) {
            received_ = received;
            // A total of 0 means the size is not known; the manifest's size then stays in place.
            if (total > 0) total_ = total;
            PostMessageW(window, kProgress, 0, 0);
        };
        hooks.beforePlacing = [this, window] {
            // Posted before the wait, since the text it brings up is what asks the user to close
            // the viewer.
            PostMessageW(window, kWaiting, 0, 0);
            partners::WaitForProcessEnd(options_.viewerPid);
        };
        result_ = DownloadPackage(*manifest_, folder_, hooks);
        PostMessageW(window, kFinished, 0, 0);
    });
}

// The flag goes up before the join so that the transfer can end early; the other way round, the
// join would wait for the whole download. Blocks until the thread has returned, and does nothing
// more when there is no thread to join.
void UpdateDialog::StopDownload() {
    cancel_ = true;
    if (download_.joinable()) download_.join();
}

BOOL UpdateDialog::ProcessWindowMessage(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam, LRESULT& result) {
    switch (message) {
        case kProgress: {
            // Read once, because the thread may store another total between the test for 0 and the
            // division. 50000 of 200000 bytes gives 25.
            const std::uint64_t total = total_;
            const int percent = total > 0 ? static_cast<int>(received_ * 100 / total) : 0;
            static_cast<SOUI::SProgress*>(FindChildByName(L"prog_download"))->SetValue(percent);
            // A progress message handled in a later stage must not overwrite that stage's
            // headline.
            if (stage_ == Stage::Downloading) {
                FindChildByName(L"txt_headline")
                    ->SetWindowText(L"正在下载新版本 " + Wide(manifest_->version) + L"  " + std::to_wstring(percent) + L"%");
            }
            return TRUE;
        }
        case kWaiting: ShowStage(Stage::WaitingForViewer); return TRUE;
        case kFinished:
            // The join guarantees that the thread has finished with result_ before it is read
            // below.
            if (download_.joinable()) download_.join();
            if (result_.ok) partners::OpenFolder(folder_);
            // After StopDownload the stage stays as it was, so a cancelled download is not shown
            // as Failed.
            if (!cancel_) ShowStage(result_.ok ? Stage::Done : Stage::Failed);
            return TRUE;
        default: break;
    }
    return SHostWnd::ProcessWindowMessage(hwnd, message, wparam, lparam, result);
}

void UpdateDialog::OnFinalMessage(HWND) {
    if (onDestroyed_) onDestroyed_();
}

}  // namespace velmora::programs
