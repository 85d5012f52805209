/*
 * Ties the framework's tooltip to the life of the pop-up's window: installed once the base class
 * has created it, removed on WM_DESTROY before the base class handles that message.
 */
#include "ui/controls/drop_down_wnd_ex.h"

#include "platform/win32/window_constants.h"
#include "ui/framework/tooltip_manager.h"

namespace SOUI {

BOOL SDropDownWndEx_ComboBox::ProcessWindowMessage(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam,
                                                   LRESULT& result) {
    switch (message) {
        case WM_CREATE: {
            const BOOL handled = SDropDownWnd::ProcessWindowMessage(hwnd, message, wparam, lparam, result);
            // A result other than 0 means creation failed, and no tooltip is installed.
            if (result == 0) InstallMgrTooltip(*this, GetMsgLoop());
            return handled;
        }
        case WM_DESTROY: RemoveMgrTooltip(*this); break;
        default: break;
    }
    return SDropDownWnd::ProcessWindowMessage(hwnd, message, wparam, lparam, result);
}

}  // namespace SOUI
