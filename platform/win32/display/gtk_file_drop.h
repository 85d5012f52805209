#pragma once
// Internal: files dragged from other programs onto a desktop window (text/uri-list) reach the
// window under the pointer that accepts files, or its nearest ancestor that does, as WM_DROPFILES.

#include <gtk/gtk.h>

namespace velmora::win32::detail {

void ReceiveFileDrops(GtkWidget* widget);

}  // namespace velmora::win32::detail
