/*
 * Handles messages for non-modal host windows in a fixed order of takers. Creation, display
 * changes and main-thread tasks are dealt with here, timers go to the kit before the listeners,
 * and copy-data, command and user messages go to the listeners before the kit. What the kit then
 * leaves unhandled may still drive DPI scaling through framework_.
 */
#include "ui/framework/dlg_base_wnd.h"

#include "foundation/main_thread_dispatcher.h"
#include "platform/soui/application.h"
#include "platform/soui/message_loop.h"
#include "platform/win32/window.h"

namespace SOUI {

SDlgBaseWnd::SDlgBaseWnd(std::wstring layout) : SHostWnd(layout), framework_(*this, layout) {}

SDlgBaseWnd::~SDlgBaseWnd() {
    // The window goes while the framework's tooltip can still be taken off it.
    if (GetHwnd()) DestroyWindow();
}

// A listener must not add another one while handling a message, since growing the vector would
// invalidate this loop.
bool SDlgBaseWnd::ForwardToListeners(UINT message, WPARAM wparam, LPARAM lparam) {
    for (SWindow* listener : listeners_) {
        BOOL handled = FALSE;
        listener->SSendMessage(message, wparam, lparam, &handled);
        if (handled) return true;
    }
    return false;
}

BOOL SDlgBaseWnd::ProcessWindowMessage(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam, LRESULT& result) {
    result = 0;
    switch (message) {
        case WM_INITDIALOG: MainThreadDispatcher::Instance().FlushQueuedTasks(); break;
        case WM_CREATE: {
            framework_.LoadThemeStyles();
            const BOOL handled = SHostWnd::ProcessWindowMessage(hwnd, message, wparam, lparam, result);
            // Only a window whose creation succeeded, with result still 0, gets the tooltip;
            // WM_DESTROY takes it off again.
            if (result == 0) framework_.InstallTooltip(SApplication::Get().GetMsgLoop());
            return handled;
        }
        case WM_DESTROY: framework_.RemoveTooltip(); break;
        case WM_DISPLAYCHANGE: framework_.OnDisplayChange(lparam); return TRUE;
        case WM_MAIN_THREAD_TASK:
            MainThreadDispatcher::Instance().RunMainThreadTask(hwnd, message, wparam, lparam);
            return TRUE;
        case WM_TIMER:
            // The kit's element timers never belong to a listener.
            if (SHostWnd::ProcessWindowMessage(hwnd, message, wparam, lparam, result)) return TRUE;
            if (ForwardToListeners(message, wparam, lparam)) return TRUE;
            break;
        case WM_COPYDATA:
            if (ForwardToListeners(message, wparam, lparam)) return TRUE;
            break;
        case WM_COMMAND:
            // Commands of native child controls stay with the kit; menus, accelerators and
            // posted commands carry no control.
            if (lparam == 0 && ForwardToListeners(message, wparam, lparam)) return TRUE;
            break;
        default:
            // UM_SETSCALE is kept from the listeners because SDpiHandler sends it to rescale the
            // host, and a listener taking it would stop that.
            if (message >= WM_USER && message != UM_SETSCALE && ForwardToListeners(message, wparam, lparam)) {
                result = 0;
                return TRUE;
            }
            break;
    }
    const BOOL handled = SHostWnd::ProcessWindowMessage(hwnd, message, wparam, lparam, result);
    if (!handled && SApplication::Get().GetDefaultUnit() == SizeUnit::kDp) {
        framework_.HandleDpiMessage(message, wparam, lparam);
    }
    return handled;
}

}  // namespace SOUI
