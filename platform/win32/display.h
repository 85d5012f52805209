#pragma once
// Whether windows reach a desktop. When a display is present (DISPLAY or WAYLAND_DISPLAY), the
// first thread that makes a top-level window drives it, and the top-level windows of every
// thread are shown through that thread, which must keep running its message loop; without a
// display, windows live in memory only.

#include "platform/win32/window_types.h"

namespace velmora::win32 {

// True when the calling thread's top-level windows appear on a desktop.
bool HasDisplay();
// The user cannot make the top-level window smaller than `size` by dragging its edges on the
// desktop ((0,0): no limit). Nothing without a display.
void SetMinTrackSize(HWND top_level, SIZE size);
// The X11 window of a top-level window shown on an X display, or 0; asked on the display's thread.
unsigned long NativeWindowId(HWND top_level);

}  // namespace velmora::win32
