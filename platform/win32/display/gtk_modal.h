#pragma once
// Internal: running GTK dialogs for the window layer. A dialog runs the calling thread's
// message loop until it is answered, so the program's other windows keep working; a dialog
// asked for on another thread is run by the display's thread while the asker waits.

#include <gtk/gtk.h>

#include <functional>
#include <optional>

#include "platform/win32/window_types.h"

namespace velmora::win32::detail {

// Runs `show` on the display's thread and returns its result; nullopt without a display.
std::optional<LRESULT> RunOnDisplayThread(const std::function<LRESULT()>& show);

// The desktop window of the owner's top-level window, for a dialog to stay above it.
GtkWindow* DialogParent(HWND owner);

// Shows the dialog and runs the message loop until `answer` maps a response to something
// other than nullopt; returns that. WM_QUIT ends it as `on_quit` (and is posted again for the
// loop outside). The dialog is not destroyed.
LRESULT RunModal(GtkDialog* dialog, const std::function<std::optional<LRESULT>(gint response)>& answer,
                 LRESULT on_quit);

}  // namespace velmora::win32::detail
