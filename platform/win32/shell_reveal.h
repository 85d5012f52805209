#pragma once
// Showing a file in the desktop's file manager: selected in its folder when a file manager
// offers that on the session bus (org.freedesktop.FileManager1 ShowItems), else its folder
// opened through the desktop opener. Never through a shell.

#include <string>

namespace velmora::win32 {

// False when neither the file manager nor the opener took the file's folder (such as a folder
// that does not exist).
bool RevealInFileManager(const std::wstring& path);

}  // namespace velmora::win32
