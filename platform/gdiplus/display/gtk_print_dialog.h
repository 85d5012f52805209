#pragma once
// Internal: the print dialog as GTK's, over the owner's window, for the thread that drives the
// display. Its printers are the desktop's (CUPS), with printing to a file among them.

#include <optional>

#include "platform/gdiplus/print_dialog.h"

namespace velmora::gdiplus::detail {

// The user's answer; nullopt when the thread has no display.
std::optional<PrintDialogAnswer> RunDesktopPrintDialog(const PRINTDLGW& dialog);

}  // namespace velmora::gdiplus::detail
