#pragma once
// Wide paths meet the file system here: names on disk are UTF-8 bytes.

#include <filesystem>
#include <string>

// The UTF-8 form of a wide path; empty for a path holding a NUL character, which names no file.
std::string NativePath(const std::wstring& path);
std::filesystem::path NativeFsPath(const std::wstring& path);
std::wstring WidePath(const std::string& native);
std::wstring WidePath(const std::filesystem::path& native);
