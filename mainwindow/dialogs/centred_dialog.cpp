#include "mainwindow/dialogs/centred_dialog.h"

#include "platform/win32/message_loop.h"
#include "platform/win32/window.h"
#include "ui/helpers/window_helpers.h"

namespace SOUI {

BOOL SDlgCentred::ProcessWindowMessage(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam, LRESULT& result) {
    if (message != WM_INITDIALOG) return SDlgBase::ProcessWindowMessage(hwnd, message, wparam, lparam, result);
    OnInitDialog();
    SDlgBase::ProcessWindowMessage(hwnd, message, wparam, lparam, result);
    // The dialog belongs to its owner window (the main window), whose scale may differ from
    // what the monitor gives; it shows at the owner's.
    const HWND owner = GetAncestor(hwnd, GA_ROOTOWNER);
    const int scale = owner && owner != hwnd ? static_cast<int>(::SendMessageW(owner, UM_GETSCALE, 0, 0)) : 0;
    if (scale > 0 && scale != GetHostScale()) {
        RECT window{};
        ::GetWindowRect(hwnd, &window);
        Framework().ApplyScale(scale, CRect(window));
    }
    CentreWindowOnOwner(GetHwnd());
    result = 1;
    return TRUE;
}

}  // namespace SOUI
