/*
 * Turns a window's DPI into a scale step and resizes the window to match. HandleDpiMessage works
 * out the step and a target position when the window is initialised or its DPI changes, and
 * ApplyScale tells the kit the new scale before placing the window within its monitor's work area.
 */
#include "ui/framework/dpi_handler.h"

#include <algorithm>

#include "platform/soui/host_wnd.h"
#include "platform/win32/monitor.h"
#include "platform/win32/message_loop.h"
#include "platform/win32/window.h"
#include "ui/helpers/window_helpers.h"

namespace SOUI {

namespace {

// The window whole on the work area of its monitor: a smaller screen wins over its size, even
// its least size, and it is moved onto the screen.
CRect FitToWorkArea(const CRect& rect) {
    MONITORINFO monitor{};
    monitor.cbSize = sizeof monitor;
    if (!GetMonitorInfoW(MonitorFromRect(&rect, MONITOR_DEFAULTTONEAREST), &monitor)) return rect;
    const CRect work(monitor.rcWork);
    // On a work area of 1920 by 1040, a window of 2400 by 900 is cut to 1920 by 900 before it is
    // moved inside.
    RECT placed{rect.left, rect.top, rect.left + std::min(rect.Width(), work.Width()),
                rect.top + std::min(rect.Height(), work.Height())};
    KeepRectInside(&placed, &monitor.rcWork);
    return CRect(placed);
}

}  // namespace

int GetDpiScalePercent(HWND hwnd) {
    const UINT dpi = GetDpiForWindow(hwnd);
    // A DPI of 0 means the query failed and counts as 100 percent; 144 gives 150.
    return dpi ? static_cast<int>(dpi * 100 / USER_DEFAULT_SCREEN_DPI) : 100;
}

// Integer division rounds down to a multiple of 25, so 114 becomes 100 and 364 becomes 350, then
// 300 by the clamp.
int SnapToScaleStep(int percent) { return std::clamp(percent / 25 * 25, 100, 300); }

void SDpiHandler::HandleDpiMessage(UINT message, WPARAM wparam, LPARAM lparam) {
    if (message == WM_INITDIALOG) {
        const int percent = SnapToScaleStep(GetDpiScalePercent(host_.GetHwnd()));
        RECT window;
        GetWindowRect(host_.GetHwnd(), &window);
        const CRect now(window);
        const int width = now.Width() * percent / 100, height = now.Height() * percent / 100;
        // Keeps the centre where it is, so the window grows evenly to all sides.
        const int left = (now.left + now.right) / 2 - width / 2, top = (now.top + now.bottom) / 2 - height / 2;
        ApplyScale(percent, CRect(left, top, left + width, top + height));
    } else if (message == WM_DPICHANGED) {
        ApplyScale(SnapToScaleStep(HIWORD(wparam) * 100 / USER_DEFAULT_SCREEN_DPI), CRect(*reinterpret_cast<const RECT*>(lparam)));
    }
}

// Only the target's left and top are used; the size comes from the current window, scaled by the
// ratio of new to old percent.
void SDpiHandler::ApplyScale(int percent, const CRect& target) {
    const int current = host_.GetHostScale();
    if (percent == current) return;
    // Measured before UM_SETSCALE, so the factor is applied to the size at the old scale.
    RECT window;
    GetWindowRect(host_.GetHwnd(), &window);
    const float factor = static_cast<float>(percent) / static_cast<float>(current);
    const int width = static_cast<int>(static_cast<float>(window.right - window.left) * factor);
    const int height = static_cast<int>(static_cast<float>(window.bottom - window.top) * factor);
    const CSize min = host_.GetMinSize(percent);
    SendMessageW(host_.GetHwnd(), UM_SETSCALE, static_cast<WPARAM>(percent), 0);
    // The least size for the new scale is a lower limit here, but the work area still wins over
    // it.
    const CRect placed = FitToWorkArea(CRect(target.left, target.top, target.left + std::max<int>(width, min.cx),
                                             target.top + std::max<int>(height, min.cy)));
    SetWindowPos(host_.GetHwnd(), nullptr, placed.left, placed.top, placed.Width(), placed.Height(),
                 SWP_NOZORDER | SWP_NOACTIVATE);
}

}  // namespace SOUI
