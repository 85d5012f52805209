#pragma once
// Where things are: full paths against the current folder, and the program's own folders.

#include <string>

// The absolute form of a path, with "." and ".." resolved by text (links are not followed);
// false for an empty path or when the current folder cannot be read.
bool GetFullPath(const std::wstring& path, std::wstring& fullPath);
bool GetFullPathNormalized(const std::wstring& path, std::wstring& fullPath);
// The current folder in folder form.
bool GetCurrentDir(std::wstring& folder);
