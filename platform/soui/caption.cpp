/*
 * Decides which points of the caption count as a handle and turns mouse input there into moving,
 * maximising or restoring the host window. HitTest claims such points for the caption, so its
 * button and move handlers receive them; the press records the positions that later moves are
 * measured from. With a display the drag is handed to the window system, without one the handler
 * repositions the window itself.
 */
#include "platform/soui/caption.h"

#include <algorithm>
#include <cstdlib>
#include <iterator>
#include <string_view>

#include "platform/soui/attribute_text.h"
#include "platform/soui/chrome_tab_ctrl.h"
#include "platform/soui/host_wnd.h"
#include "platform/soui/icon_wnd.h"
#include "platform/soui/image_wnd.h"
#include "platform/soui/static_text.h"
#include "platform/win32/display.h"
#include "platform/win32/message_loop.h"
#include "platform/win32/window.h"

namespace SOUI {

namespace {

// How far the pointer goes with the button held before a press becomes a move (so that a
// double-click stays a double-click).
constexpr LONG kDragThreshold = 3;

// Elements that only show something and do nothing when clicked.
bool OnlyShows(const SWindow& element) {
    static constexpr std::wstring_view kShowing[] = {SWindow::kClassName, SStatic::kClassName, SImageWnd::kClassName,
                                                     SIconWnd::kClassName, SChromeTabCtrl::kClassName};
    // Compares the element's own class name, so a tab inside the strip is not on the list and
    // keeps its clicks.
    const std::wstring_view name = element.GetObjectClass();
    return std::find(std::begin(kShowing), std::end(kShowing), name) != std::end(kShowing);
}

}  // namespace

bool SCaption::IsClass(std::wstring_view class_name) const {
    return EqualsNoCase(class_name, kClassName) || SWindow::IsClass(class_name);
}

SWindow* SCaption::HitTest(CPoint point) {
    SWindow* hit = SWindow::HitTest(point);
    // One control anywhere between the hit element and the caption is enough to keep the mouse: a
    // label inside a button is returned as hit and starts no drag.
    for (SWindow* element = hit; element && element != this; element = element->GetParent()) {
        if (!OnlyShows(*element)) return hit;  // in a control
    }
    return hit ? this : nullptr;
}

void SCaption::OnLButtonDown(UINT, CPoint point) {
    SHostWnd* host = GetContainer();
    if (!host || !host->GetHwnd() || IsZoomed(host->GetHwnd())) return;
    SetCapture();
    dragging_ = true;
    grab_ = point;
    // Kept in screen coordinates, because client coordinates shift along with the window while it
    // moves.
    ClientToScreen(host->GetHwnd(), &grab_);
    ::GetWindowRect(host->GetHwnd(), &start_);
}

void SCaption::OnMouseMove(UINT, CPoint point) {
    SHostWnd* host = GetContainer();
    if (!dragging_ || !host || !host->GetHwnd()) return;
    POINT now = point;
    ClientToScreen(host->GetHwnd(), &now);
    if (velmora::win32::HasDisplay()) {
        // Waits while both axes are under the threshold: 2,2 is still a click, 3,0 starts the
        // move.
        if (std::abs(now.x - grab_.x) < kDragThreshold && std::abs(now.y - grab_.y) < kDragThreshold) return;
        // The window system moves the window itself (under X11 and Wayland alike) until the release.
        dragging_ = false;
        ReleaseCapture();
        SendMessageW(host->GetHwnd(), WM_SYSCOMMAND, SC_MOVE | HTCAPTION, MAKELPARAM(grab_.x, grab_.y));
        return;
    }
    // Measured from the press and not from the previous move, so errors do not add up: left edge
    // 100, grabbed at 110, pointer now at 130 gives 120.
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
        SendMessageW(host->GetHwnd(), WM_SYSCOMMAND, IsZoomed(host->GetHwnd()) ? SC_RESTORE : SC_MAXIMIZE, 0);
    }
}

}  // namespace SOUI
