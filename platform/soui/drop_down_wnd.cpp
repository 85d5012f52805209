#include "platform/soui/drop_down_wnd.h"

#include "platform/win32/message_loop.h"
#include "platform/win32/window.h"

namespace SOUI {

SDropDownWnd::~SDropDownWnd() {
    if (GetHwnd()) DestroyWindow();
}

int SDropDownWnd::Run(HWND owner_hwnd, const CRect& screen_rect) {
    if (!Open(owner_hwnd, screen_rect)) return IDCANCEL;
    // The pop-up takes the mouse: one run from a click's handler (a list row's button) would
    // otherwise leave it with whatever held it for the click, which then saw every move and press.
    if (::GetCapture()) ::ReleaseCapture();
    loop_.AddMessageFilter(this);
    if (!ended_) loop_.Run();
    loop_.RemoveMessageFilter(this);
    owner_.OnDestroyDropDown(*this, code_);
    DestroyWindow();
    return code_;
}

bool SDropDownWnd::Open(HWND owner_hwnd, const CRect& screen_rect) {
    ended_ = false;
    code_ = IDCANCEL;
    if (!Create(owner_hwnd, WS_POPUP | WS_CLIPCHILDREN, WS_EX_TOOLWINDOW | WS_EX_TOPMOST | WS_EX_NOACTIVATE,
                screen_rect.left, screen_rect.top, screen_rect.Width(), screen_rect.Height())) {
        return false;
    }
    owner_.OnCreateDropDown(*this);
    UpdateLayout();
    ShowWindow(SW_SHOWNOACTIVATE);
    return true;
}

void SDropDownWnd::EndDropDown(int code) {
    if (ended_) return;
    ended_ = true;
    code_ = code;
    if (loop_.IsRunning()) loop_.Quit(0);
}

bool SDropDownWnd::IsInsideChain(HWND hwnd) const {
    for (const SDropDownWnd* w = this; w; w = w->partner_) {
        if (hwnd == w->GetHwnd()) return true;
    }
    return false;
}

BOOL SDropDownWnd::PreTranslateMessage(MSG* msg) {
    switch (msg->message) {
        case WM_LBUTTONDOWN:
        case WM_RBUTTONDOWN:
        case WM_MBUTTONDOWN:
        case WM_LBUTTONDBLCLK:
            if (IsInsideChain(msg->hwnd)) return FALSE;
            // A press elsewhere closes the pop-up and goes nowhere.
            EndDropDown(IDCANCEL);
            return TRUE;
        case WM_KEYDOWN:
        case WM_SYSKEYDOWN:
        case WM_CHAR:
            if (msg->hwnd == GetHwnd()) return FALSE;
            // The keyboard stays with the owner's window; the pop-up takes the keys meanwhile.
            SendMessageW(GetHwnd(), msg->message, msg->wParam, msg->lParam);
            return TRUE;
        default: return FALSE;
    }
}

bool SDropDownWnd::OnUnhandledKey(UINT key) {
    if (key == VK_ESCAPE || key == VK_RETURN) {
        EndDropDown(key == VK_RETURN ? IDOK : IDCANCEL);
        return true;
    }
    return SHostWnd::OnUnhandledKey(key);
}

}  // namespace SOUI
