/*
 * Measures a window at 100 %, scales that size by its DPI and centres the result in the primary
 * work area.
 */
#include "platform/programs/common/window_placement.h"

#include "platform/win32/monitor.h"
#include "platform/win32/window.h"

namespace velmora::programs {

void ShowScaledAndCentred(SOUI::SHostWnd& window, HWND insertAfter) {
    const HWND hwnd = window.GetHwnd();
    RECT rect;
    ::GetWindowRect(hwnd, &rect);
    // 96 DPI is 100 %, so 144 DPI gives 150 and a 468 pixel width becomes 702.
    const int scale = static_cast<int>(GetDpiForWindow(hwnd) * 100 / 96);
    window.SetHostScale(scale);
    const int width = (rect.right - rect.left) * window.GetHostScale() / 100;
    const int height = (rect.bottom - rect.top) * window.GetHostScale() / 100;
    MONITORINFO monitor;
    GetMonitorInfoW(MonitorFromPoint(POINT{0, 0}, MONITOR_DEFAULTTOPRIMARY), &monitor);
    const RECT work = monitor.rcWork;
    // With a null insertAfter the window keeps its place in the stacking order.
    const UINT flags = SWP_SHOWWINDOW | SWP_NOACTIVATE | (insertAfter ? 0 : SWP_NOZORDER);
    ::SetWindowPos(hwnd, insertAfter, work.left + (work.right - work.left - width) / 2,
                   work.top + (work.bottom - work.top - height) / 2, width, height, flags);
    window.UpdateLayout();
}

}  // namespace velmora::programs
