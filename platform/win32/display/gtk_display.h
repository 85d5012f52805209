#pragma once
// Internal: what the other parts of the GTK back end need from the display of the thread.

#include <gtk/gtk.h>

#include <optional>

#include "platform/win32/window_types.h"

namespace velmora::win32::detail {

// The desktop window of a top-level window, or null; on the display's thread only.
GtkWindow* DesktopWindowOf(HWND top_level);
// The thread that drives the display, when there is one.
std::optional<DWORD> DisplayThread();

}  // namespace velmora::win32::detail
