#pragma once
// Whether windows reach a desktop. A thread shows its top-level windows on the desktop when a
// display is present (DISPLAY or WAYLAND_DISPLAY) and no other thread of the process drives it;
// otherwise its windows live in memory only.

#include "platform/win32/window_types.h"

namespace velmora::win32 {

// True when the calling thread's top-level windows appear on a desktop.
bool HasDisplay();
// The X11 window of a top-level window shown on an X display, or 0.
unsigned long NativeWindowId(HWND top_level);

}  // namespace velmora::win32
