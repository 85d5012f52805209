#pragma once
// Small file-system helpers of the system utilities.

#include <string>

// The path without its last component; the root stays "/".
std::wstring GetContainingFolder(const std::wstring& path);
// Makes every missing folder along the path; true when the path exists afterwards.
bool CreateFolderTree(const std::wstring& path);
