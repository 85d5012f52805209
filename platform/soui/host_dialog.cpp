/*
 * Runs a host window as a modal dialog by nesting a message loop inside DoModal. Buttons, keys,
 * WM_CLOSE and destruction all lead to EndDialog, which keeps the code and stops the loop; DoModal
 * then restores the owner, removes the window and hands the code back.
 */
#include "platform/soui/host_dialog.h"

#include "platform/win32/message_box.h"
#include "platform/win32/message_loop.h"
#include "platform/win32/window.h"

namespace SOUI {

SHostDialog::~SHostDialog() = default;

INT_PTR SHostDialog::DoModal(HWND owner) {
    end_code_.reset();
    // An owner that was already disabled, say by an outer dialog, is left that way afterwards.
    const bool disable_owner = owner && IsWindow(owner) && IsWindowEnabled(owner);
    if (!Create(owner, WS_POPUP | WS_CLIPCHILDREN, 0, 0, 0, 0, 0)) return -1;
    if (disable_owner) ::EnableWindow(owner, FALSE);
    running_ = true;
    SendMessageW(GetHwnd(), WM_INITDIALOG, reinterpret_cast<WPARAM>(GetHwnd()), 0);
    if (GetHwnd() && !end_code_) {
        ShowWindow(SW_SHOWNORMAL);
        loop_.Run();
    }
    // Cleared before the window is destroyed below; otherwise WM_DESTROY would record IDCLOSE when
    // the loop ended without a code.
    running_ = false;
    // The owner is enabled while the dialog still exists, since Windows could otherwise activate
    // some other window when the dialog goes.
    if (disable_owner && IsWindow(owner)) {
        ::EnableWindow(owner, TRUE);
        SetActiveWindow(owner);
    }
    if (GetHwnd()) ::DestroyWindow(GetHwnd());
    // A WM_QUIT ends the loop without a code.
    return end_code_.value_or(IDCANCEL);
}

void SHostDialog::EndDialog(INT_PTR code) {
    if (end_code_) return;
    end_code_ = code;
    if (running_) loop_.Quit(0);
}

BOOL SHostDialog::ProcessWindowMessage(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam, LRESULT& result) {
    switch (message) {
        case WM_CLOSE:
            // Handled here so that the default procedure does not destroy the window; DoModal does
            // that once the loop ends.
            EndDialog(IDCANCEL);
            result = 0;
            return TRUE;
        case WM_DESTROY:
            if (running_) EndDialog(IDCLOSE);
            break;
        default: break;
    }
    return SHostWnd::ProcessWindowMessage(hwnd, message, wparam, lparam, result);
}

bool SHostDialog::OnFireEvent(EventArgs& args) {
    if (args.GetID() == EVT_CMD) {
        const int id = args.IdFrom();
        if (id == IDOK || id == IDCANCEL || id == IDCLOSE) {
            EndDialog(id);
            return true;
        }
    }
    return SHostWnd::OnFireEvent(args);
}

bool SHostDialog::HasLiveChild(int id) const {
    const SWindow* child = FindChildByID(id);
    return child && child->IsVisible(true) && !child->IsDisabled(true);
}

bool SHostDialog::OnUnhandledKey(UINT key) {
    if (key == VK_ESCAPE) {
        EndDialog(!HasLiveChild(IDCANCEL) && HasLiveChild(IDCLOSE) ? IDCLOSE : IDCANCEL);
        return true;
    }
    if (key == VK_RETURN && HasLiveChild(IDOK)) {
        EndDialog(IDOK);
        return true;
    }
    return SHostWnd::OnUnhandledKey(key);
}

}  // namespace SOUI
