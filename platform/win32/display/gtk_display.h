#pragma once
// Internal: what the other parts of the GTK back end need from the display of the thread.

#include <gtk/gtk.h>

#include "platform/win32/window_types.h"

namespace velmora::win32::detail {

// The desktop window of a top-level window of the calling thread, or null.
GtkWindow* DesktopWindowOf(HWND top_level);

}  // namespace velmora::win32::detail
