/*
 * Runs the two popups from their window messages: WM_INITDIALOG binds the buttons, and later
 * clicks and WM_CLOSE lead to the same stored actions. The tip's action decides whether it stays
 * up, while the progress popup polls a shared counter on a timer and leaves its hiding to its
 * user.
 */
#include "mainwindow/viewer_page/tangent_popups.h"

#include "platform/soui/progress.h"
#include "platform/win32/win32.h"

using namespace SOUI;

bool CreateHiddenPopup(SDlgFollow& popup, HWND owner) {
    if (!popup.Create(owner, WS_POPUP | WS_CLIPCHILDREN, WS_EX_LEFT, 0, 0, 0, 0)) return false;
    // Sent by hand because the popups subscribe their buttons in this message; a second one would
    // subscribe them twice.
    SendMessageW(popup.GetHwnd(), WM_INITDIALOG, 0, 0);
    popup.ShowWindow(SW_HIDE);
    return true;
}

SDlgTipTengent::SDlgTipTengent() : SDlgFollow(L"LAYOUT:dlg_tip_tengant") {}

void SDlgTipTengent::Run(const Action& action) {
    // An unset action counts as false, so the button still hides the tip.
    const bool keep = action && action();
    ShowWindow(keep ? SW_SHOWNOACTIVATE : SW_HIDE);
}

BOOL SDlgTipTengent::ProcessWindowMessage(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam, LRESULT& result) {
    if (message == WM_INITDIALOG) {
        if (SWindow* close = FindChildByName(L"btn_close"))
            close->GetEventSet().Subscribe(EVT_CMD, [this](EventArgs&) { return Run(close_), true; });
        if (SWindow* convert = FindChildByID(IDOK))
            convert->GetEventSet().Subscribe(EVT_CMD, [this](EventArgs&) { return Run(convert_), true; });
    } else if (message == WM_CLOSE) {
        // Consumed here: the default handling of WM_CLOSE destroys the window, and this one is to
        // be shown again later.
        Run(close_);
        result = 0;
        return TRUE;
    }
    return SDlgFollow::ProcessWindowMessage(hwnd, message, wparam, lparam, result);
}

SDlgConverting::SDlgConverting() : SDlgFollow(L"LAYOUT:dlg_converting") {}

void SDlgConverting::SetState(const std::wstring& text, std::shared_ptr<std::atomic<int>> progress,
                              std::function<void()> cancel) {
    text_ = text;
    progress_ = std::move(progress);
    cancel_ = std::move(cancel);
    // Updates a popup that is already showing; a hidden one keeps the values until the first tick,
    // 500 ms after it is shown.
    Tick();
}

void SDlgConverting::Tick() {
    if (!IsWindowVisible(GetHwnd())) return;
    if (auto* bar = FindChildByName2<SProgress>(L"pgrs_loading"); bar && progress_) bar->SetValue(progress_->load());
    if (SWindow* text = FindChildByName(L"txt_loading")) text->SetWindowText(text_);
}

BOOL SDlgConverting::ProcessWindowMessage(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam, LRESULT& result) {
    if (message == WM_INITDIALOG) {
        if (SWindow* close = FindChildByName(L"btn_close"))
            close->GetEventSet().Subscribe(EVT_CMD, [this](EventArgs&) {
                if (cancel_) cancel_();
                return true;
            });
    } else if (message == WM_SHOWWINDOW) {
        // The progress is read only while the popup shows: the hidden popup does not wake the program.
        if (wparam) {
            ::SetTimer(hwnd, kTickTimer, kTickMs, nullptr);
        } else {
            ::KillTimer(hwnd, kTickTimer);
        }
    } else if (message == WM_TIMER && wparam == kTickTimer) {
        Tick();
    } else if (message == WM_CLOSE) {
        // Asks for the cancel and leaves the popup up, so that it can go on reporting until its
        // user hides it.
        if (cancel_) cancel_();
        result = 0;
        return TRUE;
    }
    return SDlgFollow::ProcessWindowMessage(hwnd, message, wparam, lparam, result);
}
