#pragma once
// Whole-file replacement by a wide path; the rules are those of velmora::win32::ReplacingFile.
// On failure errno tells why (ENOENT for a path that names no native file).

#include <cstddef>
#include <string>

bool ReplaceFileContents(const std::wstring& path, const void* data, std::size_t length);
