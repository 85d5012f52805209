#pragma once
// Where things are: full paths against the current folder, and the program's own folders.

#include <string>

// The absolute form of a path, with "." and ".." resolved by text (links are not followed);
// false for an empty path or when the current folder cannot be read.
bool GetFullPath(const std::wstring& path, std::wstring& fullPath);
bool GetFullPathNormalized(const std::wstring& path, std::wstring& fullPath);
// The current folder in folder form.
bool GetCurrentDir(std::wstring& folder);

// The running program's file, and its folder in folder form.
bool GetModuleFilePath(std::wstring& path);
bool GetModuleDir(std::wstring& folder);
std::wstring GetModuleDir();
// The user's local application-data folder in folder form; empty when the system has none.
std::wstring GetLocalAppDataDir();
// The temporary folder in folder form; empty when it cannot be read.
std::wstring GetTempDir();
