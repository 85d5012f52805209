/*
 * Shows short notices in one reusable popup that fades out and hides itself. CreateHidden comes
 * first and finds the child windows; each Show then replaces the content, centres the popup over
 * the top window and restarts the countdown. Timer messages drive OnTick, which lowers the opacity
 * near the end and stops the timer once the popup is hidden.
 */
#include "ui/framework/toast.h"

#include "platform/win32/message_loop.h"
#include "platform/win32/timer.h"
#include "platform/win32/window.h"
#include "ui/framework/theme.h"
#include "ui/framework/ui_registry.h"

void SDlgToastBase::StartShow() {
    // A show during a running countdown starts it afresh; setting the same timer id again replaces
    // the old timer.
    remaining_ = duration_;
    step_ = static_cast<float>(kTickMs);
    ::SetTimer(GetHwnd(), kTickTimer, kTickMs, nullptr);
    LayOut();
    SetAlpha(255);
    // Shown and raised to topmost without activation, so the user's typing stays where it is.
    ShowWindow(SW_SHOWNOACTIVATE);
    SetWindowPos(GetHwnd(), HWND_TOPMOST, 0, 0, 0, 0, SWP_NOOWNERZORDER | SWP_NOACTIVATE | SWP_NOMOVE | SWP_NOSIZE);
}

void SDlgToastBase::OnTick() {
    remaining_ -= step_;
    if (remaining_ <= 0.0f) {
        ShowWindow(SW_HIDE);
        ::KillTimer(GetHwnd(), kTickTimer);
        // The full count also keeps the fade below from dimming the popup again after it was
        // hidden.
        remaining_ = duration_;
        // The fade ends near transparent; the next show starts opaque.
        SetAlpha(255);
    }
    // The last fifth of the time fades evenly. For a duration of 3000 the fade covers 600, and
    // with 300 left the alpha is 127.
    const float fade = 0.2f * duration_;
    if (remaining_ <= fade) SetAlpha(static_cast<BYTE>(255.0f * (1.0f - (fade - remaining_) / fade)));
}

void SDlgToastBase::SetAlpha(BYTE alpha) { SetLayeredWindowAttributes(GetHwnd(), 0, alpha, LWA_ALPHA); }

BOOL SDlgToastBase::ProcessWindowMessage(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam, LRESULT& result) {
    if (message == WM_TIMER && wparam == kTickTimer) OnTick();
    return SDlgBaseWnd::ProcessWindowMessage(hwnd, message, wparam, lparam, result);
}

SDlgToast::SDlgToast() : SDlgToastBase(L"LAYOUTGLOBAL:dlg_toast") {
    Framework().SetThemeStyleName(SOUI::GetThemeName());
}

bool SDlgToast::CreateHidden() {
    if (!Create(nullptr, WS_POPUP, WS_EX_NOACTIVATE | WS_EX_TOOLWINDOW, 0, 0, 0, 0)) return false;
    // Sent by hand so the child pointers are set before the first Show uses them.
    SendMessageW(GetHwnd(), WM_INITDIALOG, 0, 0);
    ShowWindow(SW_HIDE);
    return true;
}

void SDlgToast::Show(const std::wstring& text, const std::wstring& icon_skin) {
    lines_.clear();
    if (!text.empty()) lines_.push_back(text);
    icon_skin_ = icon_skin;
    StartShow();
}

void SDlgToast::LayOut() {
    if (icon_) icon_->SetAttribute(L"skin", icon_skin_);
    // Old lines are destroyed through their parent and the list is emptied, so no pointer to a
    // destroyed window is used at the next show.
    for (SOUI::SWindow* line : line_windows_) line->GetParent()->DestroyChild(line);
    line_windows_.clear();
    if (text_box_) {
        for (const auto& line : lines_) {
            if (SOUI::SWindow* window = text_box_->CreateChildren(L"<window class=\"toastcls_txt\"/>")) {
                window->SetWindowText(line);
                line_windows_.push_back(window);
            }
        }
    }
    RequestRelayout();
    const SOUI::CSize size = GetDesiredSize(GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN));
    RECT top;
    ::GetWindowRect(UiRegistry::Instance().GetTopWindow(), &top);
    // Half of the edges' sum less the size centres the popup: over a window from 100 to 900, a 200
    // wide toast starts at 400.
    SetWindowPos(GetHwnd(), nullptr, (top.left + top.right - size.cx) / 2, (top.top + top.bottom - size.cy) / 2,
                 size.cx, size.cy, SWP_NOZORDER | SWP_NOACTIVATE);
    UpdateLayout();
}

BOOL SDlgToast::ProcessWindowMessage(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam, LRESULT& result) {
    if (message == WM_INITDIALOG) {
        text_box_ = FindChildByName(L"wnd_tip");
        icon_ = FindChildByName(L"img_tip");
        LayOut();
    }
    return SDlgToastBase::ProcessWindowMessage(hwnd, message, wparam, lparam, result);
}
