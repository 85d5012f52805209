/*
 * Keeps a native child window in step with a layout element. OnContainerReady has the
 * application's handler make the window once the container has an HWND, then sets its visibility
 * and place. Later show and move notices repeat those two steps, and a null real_hwnd_ turns both
 * into no-ops.
 */
#include "platform/soui/real_wnd.h"

#include "platform/soui/application.h"
#include "platform/soui/attribute_text.h"
#include "platform/soui/host_wnd.h"
#include "platform/win32/window.h"

namespace SOUI {

SRealWnd::~SRealWnd() {
    if (!real_hwnd_) return;
    if (IRealWndHandler* handler = SApplication::Get().GetRealWndHandler()) handler->OnRealWndDestroy(*this);
    // The handler is told first and may already have destroyed the window, hence the IsWindow
    // test.
    if (IsWindow(real_hwnd_)) DestroyWindow(real_hwnd_);
}

bool SRealWnd::IsClass(std::wstring_view class_name) const {
    return EqualsNoCase(class_name, kClassName) || SWindow::IsClass(class_name);
}

HRESULT SRealWnd::OnAttribute(std::wstring_view name, std::wstring_view value, bool loading) {
    if (EqualsNoCase(name, L"wndclass")) {
        wnd_class_ = std::wstring(value);
        return S_FALSE;
    }
    return SWindow::OnAttribute(name, value, loading);
}

void SRealWnd::OnContainerReady() {
    IRealWndHandler* handler = SApplication::Get().GetRealWndHandler();
    if (real_hwnd_ || !handler || !GetContainer() || !GetContainer()->GetHwnd()) return;
    real_hwnd_ = handler->OnRealWndCreate(*this);
    OnShownChanged();  // made inside a hidden parent, it starts hidden
    Follow();
}

void SRealWnd::OnShownChanged() {
    if (real_hwnd_) ShowWindow(real_hwnd_, IsVisible(true) ? SW_SHOWNA : SW_HIDE);
}

void SRealWnd::Follow() {
    if (!real_hwnd_ || GetWindowRect() == placed_) return;
    // Recorded before the handler is told, so a later call with the same rectangle does nothing.
    placed_ = GetWindowRect();
    IRealWndHandler* handler = SApplication::Get().GetRealWndHandler();
    if (handler && handler->OnRealWndSize(*this)) return;
    MoveWindow(real_hwnd_, placed_.left, placed_.top, placed_.Width(), placed_.Height(), TRUE);
}

}  // namespace SOUI
