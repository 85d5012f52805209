#pragma once
// Showing a sibling program's window at the desktop's scale, centred on the primary monitor's
// work area.

#include "platform/soui/host_wnd.h"

namespace velmora::programs {

// The window, created at its layout's size at 100 %, is scaled to the DPI of its monitor,
// resized along and centred; `insertAfter` is HWND_TOPMOST for a window that stays in front.
void ShowScaledAndCentred(SOUI::SHostWnd& window, HWND insertAfter);

}  // namespace velmora::programs
