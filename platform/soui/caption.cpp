#include "platform/soui/caption.h"

#include "platform/soui/attribute_text.h"
#include "platform/soui/host_wnd.h"
#include "platform/win32/window.h"

namespace SOUI {

bool SCaption::IsClass(std::wstring_view class_name) const {
    return EqualsNoCase(class_name, kClassName) || SWindow::IsClass(class_name);
}

void SCaption::OnLButtonDown(UINT, CPoint point) {
    SHostWnd* host = GetContainer();
    if (!host || !host->GetHwnd() || IsZoomed(host->GetHwnd())) return;
    SetCapture();
    dragging_ = true;
    grab_ = point;
    ClientToScreen(host->GetHwnd(), &grab_);
    ::GetWindowRect(host->GetHwnd(), &start_);
}

void SCaption::OnMouseMove(UINT, CPoint point) {
    SHostWnd* host = GetContainer();
    if (!dragging_ || !host || !host->GetHwnd()) return;
    POINT now = point;
    ClientToScreen(host->GetHwnd(), &now);
    SetWindowPos(host->GetHwnd(), nullptr, start_.left + now.x - grab_.x, start_.top + now.y - grab_.y, 0, 0,
                 SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void SCaption::OnLButtonUp(UINT, CPoint) {
    dragging_ = false;
    ReleaseCapture();
}

void SCaption::OnLButtonDblClk(UINT, CPoint) {
    SHostWnd* host = GetContainer();
    if (!host || !host->GetHwnd()) return;
    const auto style = static_cast<DWORD>(GetWindowLongPtrW(host->GetHwnd(), GWL_STYLE));
    if ((style & WS_THICKFRAME) && (style & WS_MAXIMIZEBOX)) {
        ::ShowWindow(host->GetHwnd(), IsZoomed(host->GetHwnd()) ? SW_RESTORE : SW_MAXIMIZE);
    }
}

}  // namespace SOUI
