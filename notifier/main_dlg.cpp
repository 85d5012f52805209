#include "notifier/main_dlg.h"

#include "notifier/hand_off.h"
#include "notifier/popup_command_line.h"
#include "notifier/popup_names.h"
#include "notifier/popup_resources.h"
#include "platform/soui/event.h"
#include "platform/win32/message_loop.h"
#include "platform/win32/monitor.h"
#include "platform/win32/window.h"
#include "ui/helpers/text_helpers.h"

CMainDlg::CMainDlg(std::chrono::milliseconds displayTime)
    : SHostWnd(kLayout),
      SDpiHandler(static_cast<SOUI::SHostWnd&>(*this)),
      timer_(displayTime, [this] { PostMessageW(shownWindow_, WM_CLOSE, 0, 0); }) {}

CMainDlg::~CMainDlg() {
    timer_.BeginClose();
    timer_.Join();
    if (GetHwnd()) DestroyWindow();
    // A start that ended before the popup showed counts nothing.
    if (shownWindow_) CountClose(CloseCounterFile(PopupCommandLine().GetOptionText(L"exepath").value_or(L"")), reason_);
}

bool CMainDlg::CreatePopup(HWND owner) {
    return Create(owner, WS_POPUP, WS_EX_TOPMOST | WS_EX_TOOLWINDOW | WS_EX_NOACTIVATE, 0, 0, 0, 0) != nullptr;
}

BOOL CMainDlg::ProcessWindowMessage(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam, LRESULT& result) {
    switch (message) {
        case WM_INITDIALOG: {
            // the popup is set up once; a second request changes nothing
            if (shownWindow_) return TRUE;
            const BOOL handled = SHostWnd::ProcessWindowMessage(hwnd, message, wparam, lparam, result);
            // scaled first, so that it is placed at the size it is shown at
            HandleDpiMessage(message, wparam, lparam);
            OnInitDialog();
            return handled;
        }
        case WM_CLOSE:
            OnClose();
            result = 0;
            return TRUE;
        case WM_DPICHANGED: HandleDpiMessage(message, wparam, lparam); break;
        default: break;
    }
    return SHostWnd::ProcessWindowMessage(hwnd, message, wparam, lparam, result);
}

bool CMainDlg::OnFireEvent(SOUI::EventArgs& event) {
    if (event.GetID() != SOUI::EVT_CMD) return false;
    if (event.NameFrom() == L"btn_close") {
        OnBtnClose();
    } else if (event.NameFrom() == L"btn_com_set") {
        OnBtnCommonSet();
    } else if (event.IdFrom() == kIdOpenFile) {
        OnBtnOpenFile();
    } else {
        return false;
    }
    return true;
}

void CMainDlg::OnFinalMessage(HWND) {
    if (onDestroyed_) onDestroyed_();
}

void CMainDlg::OnInitDialog() {
    const CPopupCommandLine& options = PopupCommandLine();
    if (const auto title = options.GetOptionText(L"title")) {
        if (SOUI::SWindow* heading = FindChildByName(L"txt_title")) heading->SetWindowText(*title);
    }
    if (const auto cadPath = options.GetOptionText(L"cadpath")) {
        if (SOUI::SWindow* line = FindChildByName(L"txt_filename")) {
            UpdateLayout();
            line->SetWindowText(ElideTextMiddle(FileNameAfterLastSlash(*cadPath), line, SOUI::CRect()));
        }
    }
    PlaceInCorner();
    shownWindow_ = GetHwnd();
    timer_.Start();
}

void CMainDlg::PlaceInCorner() {
    MONITORINFO monitor;
    GetMonitorInfoW(MonitorFromPoint(POINT{0, 0}, MONITOR_DEFAULTTOPRIMARY), &monitor);
    RECT window;
    ::GetWindowRect(GetHwnd(), &window);
    // the transparent shadow may lie past the work area; it grows with the scale
    const int shadow = kShadowBorder * GetHostScale() / 100;
    const int x = monitor.rcWork.right - (window.right - window.left) + shadow;
    const int y = monitor.rcWork.bottom - (window.bottom - window.top) + shadow;
    // Shown without activation: the popup must not take the keyboard from the user's work.
    SetWindowPos(GetHwnd(), HWND_TOPMOST, x, y, 0, 0, SWP_NOSIZE | SWP_NOOWNERZORDER | SWP_NOACTIVATE);
    ShowWindow(SW_SHOWNOACTIVATE);
}

void CMainDlg::SetReason(CloseReason reason) {
    if (reason_ == CloseReason::kNone) reason_ = reason;
}

// Every close ends here: the buttons' requests, the timer's and the desktop's. The first reason
// set stands; the timer's own request counts as the automatic close.
void CMainDlg::OnClose() {
    SetReason(timer_.BeginClose() ? CloseReason::kAutoClosed : CloseReason::kClosed);
    DestroyWindow();
}

// The window goes from its own message, not from inside the button's click.
void CMainDlg::OnBtnClose() {
    SetReason(CloseReason::kClosed);
    PostMessageW(GetHwnd(), WM_CLOSE, 0, 0);
}

void CMainDlg::OnBtnOpenFile() { HandOff(ViewerVerb::kPreviewCad, CloseReason::kOpenedFile); }

void CMainDlg::OnBtnCommonSet() { HandOff(ViewerVerb::kCommonSet, CloseReason::kSettings); }

void CMainDlg::HandOff(ViewerVerb verb, CloseReason reason) {
    const CPopupCommandLine& options = PopupCommandLine();
    HandOffToViewer(options.GetOptionText(L"exepath").value_or(L""), options.GetOptionText(L"cadpath").value_or(L""),
                    verb);
    SetReason(reason);
    PostMessageW(GetHwnd(), WM_CLOSE, 0, 0);
}
