#pragma once
// Internal: drags from other programs onto a desktop window. The window under the pointer (or
// its nearest ancestor) with an OLE drop target is told of the drag as it goes; one that only
// accepts files gets dropped files (text/uri-list) as WM_DROPFILES.

#include <gtk/gtk.h>

namespace velmora::win32::detail {

void ReceiveFileDrops(GtkWidget* widget);

// Called before the thread's message loop waits: a drop whose target is still busy with it
// (showing a message about it) is answered now as the target agreed while it was dragged.
void AnswerDropBeforeWaiting();

}  // namespace velmora::win32::detail
