/*
 * Shows the start-up splash and turns the viewer's commands into changes of its widgets. The link
 * posts no data with its message: kCommandsWaiting only tells ProcessWindowMessage to call
 * ApplyCommands, which takes the waiting commands from the link and applies them in order. An exit
 * command destroys the window, and OnFinalMessage then runs the callback set by the owner.
 */
#include "platform/programs/splash/splash_window.h"

#include "platform/programs/splash/splash_link.h"
#include "platform/soui/progress.h"
#include "platform/win32/monitor.h"
#include "platform/win32/wide_text.h"
#include "platform/win32/window.h"

namespace velmora::programs {

SplashWindow::SplashWindow() : SHostWnd(L"LAYOUT:XML_SPLASH") {}

bool SplashWindow::Show() {
    // Created without a size and not yet visible; it is shown only by the SetWindowPos call below,
    // once it is scaled and placed.
    if (!Create(nullptr, WS_POPUP, WS_EX_TOPMOST | WS_EX_TOOLWINDOW, 0, 0, 0, 0)) return false;
    // A percentage of 96 DPI: 144 DPI gives 150.
    const int scale = static_cast<int>(GetDpiForWindow(GetHwnd()) * 100 / 96);
    SetHostScale(scale);
    // The layout has to run at the new scale before the window is measured, or the centring would
    // use the old size.
    UpdateLayout();
    RECT rect;
    ::GetWindowRect(GetHwnd(), &rect);
    MONITORINFO monitor;
    GetMonitorInfoW(MonitorFromPoint(POINT{0, 0}, MONITOR_DEFAULTTOPRIMARY), &monitor);
    // Centred in the work area: from 0 to 1920, a window 400 wide starts at 760.
    const RECT work = monitor.rcWork;
    const int width = rect.right - rect.left, height = rect.bottom - rect.top;
    ::SetWindowPos(GetHwnd(), HWND_TOPMOST, work.left + (work.right - work.left - width) / 2,
                 work.top + (work.bottom - work.top - height) / 2, 0, 0, SWP_NOSIZE | SWP_SHOWWINDOW | SWP_NOACTIVATE);
    return true;
}

void SplashWindow::SetProgress(int percent) {
    if (auto* bar = static_cast<SOUI::SProgress*>(FindChildByName(L"prog_loading"))) bar->SetValue(percent);
    if (SOUI::SWindow* number = FindChildByName(L"txt_percent")) number->SetWindowText(std::to_wstring(percent) + L"%");
}

void SplashWindow::SetState(const std::wstring& text) {
    if (SOUI::SWindow* line = FindChildByName(L"txt_state")) line->SetWindowText(text);
}

BOOL SplashWindow::ProcessWindowMessage(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam, LRESULT& result) {
    if (message == SplashLink::kCommandsWaiting) {
        ApplyCommands();
        result = 0;
        return TRUE;
    }
    return SHostWnd::ProcessWindowMessage(hwnd, message, wparam, lparam, result);
}

void SplashWindow::ApplyCommands() {
    // Without a link from Follow there is nothing to take.
    if (!link_) return;
    for (const SplashCommand& command : link_->TakeCommands()) {
        switch (command.kind) {
            case SplashCommand::Kind::Progress: SetProgress(command.progress); break;
            case SplashCommand::Kind::State: SetState(win32::Utf8ToWide(command.state)); break;
            // Returns at once, so commands queued after the exit never touch the window being
            // destroyed.
            case SplashCommand::Kind::Exit: DestroyWindow(); return;
        }
    }
}

void SplashWindow::OnFinalMessage(HWND) {
    if (onDestroyed_) onDestroyed_();
}

}  // namespace velmora::programs
