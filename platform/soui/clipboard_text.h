#pragma once
// Text on the clipboard, as edits copy and paste it.

#include <optional>
#include <string>

#include "platform/win32/window_types.h"

namespace SOUI {

// False when the clipboard cannot be opened (another thread holds it).
bool PutClipboardText(HWND owner, const std::wstring& text);
// Nothing when the clipboard cannot be opened or holds no text.
std::optional<std::wstring> GetClipboardText(HWND owner);

}  // namespace SOUI
