#include "app/controller/dlg_importing.h"

#include "foundation/format.h"
#include "platform/soui/event.h"
#include "platform/win32/message_box.h"
#include "platform/win32/monitor.h"
#include "platform/win32/timer.h"
#include "platform/win32/window.h"
#include "platform/win32/window_constants.h"

SDlgImporting::SDlgImporting(ITask2UI* source, int count)
    : SOUI::SDlgBase(L"LAYOUT:dlg_importing"), source_(source), count_(count) {}

BOOL SDlgImporting::ProcessWindowMessage(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam, LRESULT& result) {
    switch (message) {
        case WM_INITDIALOG:
            SOUI::SDlgBase::ProcessWindowMessage(hwnd, message, wparam, lparam, result);
            OnInit();
            result = 0;
            return TRUE;
        case WM_TIMER:
            if (wparam == kFirstTickTimer) {
                ::KillTimer(GetHwnd(), kFirstTickTimer);
            } else if (wparam != kTickTimer) {
                break;
            }
            Tick();
            result = 0;
            return TRUE;
        case WM_CLOSE:
            // Alt+F4 and the system menu cancel like the cancel button; the ticks end the dialog.
            Cancel();
            result = 0;
            return TRUE;
        default:
            break;
    }
    return SOUI::SDlgBase::ProcessWindowMessage(hwnd, message, wparam, lparam, result);
}

bool SDlgImporting::OnFireEvent(SOUI::EventArgs& args) {
    if (args.GetID() == SOUI::EVT_CMD && (args.NameFrom() == L"btn_close" || args.NameFrom() == L"btn_no")) {
        Cancel();
        return true;
    }
    return SOUI::SDlgBase::OnFireEvent(args);
}

void SDlgImporting::OnInit() {
    cancel_button_ = FindChildByName(L"btn_close");
    text_ = FindChildByName(L"txt_loading");
    if (cancel_button_) cancel_button_->SetVisible(count_ > 1, true);
    UpdateText();
    FitAndPlace();
    ::SetTimer(GetHwnd(), kTickTimer, kTickMs, nullptr);
    // The first tick comes as soon as the windows have painted: results that came before the
    // dialog (a read started ahead) are taken without waiting a whole period.
    ::SetTimer(GetHwnd(), kFirstTickTimer, USER_TIMER_MINIMUM, nullptr);
}

void SDlgImporting::Tick() {
    if (ended_) return;
    std::size_t taken = source_->TakeResults(1);
    taken_ += static_cast<std::int64_t>(taken);
    UpdateText();
    FitAndPlace();
    // The batch is over once nothing is left to come, also in the tick that took its last result.
    if (source_->TaskCount() == 0 && source_->ResultCount() == 0) {
        ::KillTimer(GetHwnd(), kTickTimer);
        ended_ = true;
        EndDialog(IDCLOSE);
    }
}

void SDlgImporting::Expect(int more) {
    count_ += more;
    if (cancel_button_ && running_) cancel_button_->SetVisible(count_ > 1, true);
    UpdateText();
    FitAndPlace();
}

void SDlgImporting::Cancel() {
    if (!running_) return;
    source_->StopAll(false);
    source_->ClearResults();
    running_ = false;
    UpdateText();
    FitAndPlace();
}

void SDlgImporting::UpdateText() {
    if (!text_) return;
    if (!running_) {
        if (cancel_button_) cancel_button_->SetVisible(false, true);
        text_->SetWindowText(FormatWString(L"正在取消%d个未打开文件", static_cast<int>(count_ - taken_)));
    } else if (count_ > 1) {
        text_->SetWindowText(FormatWString(L"正在打开 %d/%d", static_cast<int>(taken_), count_));
    }
}

void SDlgImporting::FitAndPlace() {
    if (!GetHwnd()) return;
    RequestRelayout();
    RECT window{};
    ::GetWindowRect(GetHwnd(), &window);
    // The layout fixes the height; the width follows the text.
    const int height = window.bottom - window.top;
    const int width = GetDesiredSize(GetSystemMetrics(SM_CXSCREEN), height).cx;
    RECT area{};
    HWND parent = ::GetParent(GetHwnd());
    if (parent && IsWindowVisible(parent)) {
        ::GetWindowRect(parent, &area);
    } else {
        MONITORINFO monitor;
        GetMonitorInfoW(MonitorFromRect(&window, MONITOR_DEFAULTTONEAREST), &monitor);
        area = monitor.rcWork;
    }
    // Centred on the owner, so a growing text widens it evenly on both sides.
    SetWindowPos(GetHwnd(), nullptr, (area.left + area.right - width) / 2, (area.top + area.bottom - height) / 2, width,
                 height, SWP_NOZORDER | SWP_NOACTIVATE);
    UpdateLayout();
}
