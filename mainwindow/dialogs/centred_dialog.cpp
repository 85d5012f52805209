#include "mainwindow/dialogs/centred_dialog.h"

#include "ui/helpers/window_helpers.h"

namespace SOUI {

BOOL SDlgCentred::ProcessWindowMessage(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam, LRESULT& result) {
    if (message != WM_INITDIALOG) return SDlgBase::ProcessWindowMessage(hwnd, message, wparam, lparam, result);
    OnInitDialog();
    SDlgBase::ProcessWindowMessage(hwnd, message, wparam, lparam, result);
    CentreWindowOnOwner(GetHwnd());
    result = 1;
    return TRUE;
}

}  // namespace SOUI
