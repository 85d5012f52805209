#pragma once
// Internal: dialogs shown on the desktop by the display back end, for the thread that drives
// the display. Each runs the thread's message loop until the user answers.

#include <functional>
#include <optional>
#include <string>

#include "platform/win32/window_types.h"

namespace velmora::win32 {
struct FileDialogRequest;
struct FileDialogAnswer;
}  // namespace velmora::win32

namespace velmora::win32::detail {

// A message box over its owner's top-level window; nullopt when the thread has no display.
std::optional<int> RunDesktopMessageBox(HWND owner, const std::wstring& text, const std::wstring& caption, UINT type);
// The desktop's colour chooser, starting at `colour` (0x00BBGGRR), which holds the choice
// after; true when the user chose, false when cancelled, nullopt when the thread has no display.
// While it runs, `close` ends it as cancelled.
std::optional<bool> RunDesktopColourChooser(HWND owner, DWORD* colour, std::function<void()>* close);
// The desktop's file chooser over the request's owner; true when the user chose, with the
// choice in `answer`. While it runs, `close` ends it as cancelled.
std::optional<bool> RunDesktopFileChooser(const FileDialogRequest& request, FileDialogAnswer* answer,
                                          std::function<void()>* close);

}  // namespace velmora::win32::detail
