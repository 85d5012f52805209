#pragma once
// The Windows profile functions over INI files: sections and keys compare case-insensitively,
// values are trimmed and lose one pair of enclosing quotes when read. A file that starts with
// the UTF-16LE byte-order mark stays UTF-16LE; other existing files are code page 936 text; a
// file the writer creates is UTF-16LE. Writes replace the file through a temporary file under
// a lock, so concurrent writers (also in other processes) lose nothing. A file is parsed once
// while it stays the same file (reads of many keys do not each read it again); a file larger
// than settings ever are (4 MB) is damaged: it is set aside as "<file>.bad" and its keys read
// as missing.

#include <functional>
#include <optional>
#include <string>

#include "platform/win32/base_types.h"

// Copies the value, or the default when the key is missing, cut to size - 1 characters;
// returns the number of characters copied.
DWORD GetPrivateProfileStringW(LPCWSTR section, LPCWSTR key, LPCWSTR defaultValue, LPWSTR out, DWORD size,
                               LPCWSTR file);
// The value's leading decimal number; the default when the key is missing or empty.
UINT GetPrivateProfileIntW(LPCWSTR section, LPCWSTR key, INT defaultValue, LPCWSTR file);
// Sets the key, adding the section and the key where missing. Refuses (FALSE,
// ERROR_INVALID_PARAMETER) names and values with line breaks, which would corrupt the file.
BOOL WritePrivateProfileStringW(LPCWSTR section, LPCWSTR key, LPCWSTR value, LPCWSTR file);

// The new value made from the current one (nothing when the key is missing).
using ProfileValueChange = std::function<std::wstring(const std::optional<std::wstring>& current)>;
// Read, change and write of one key as one step under the writers' lock, so that concurrent
// updates (also in other processes) build on each other instead of overwriting each other.
BOOL UpdatePrivateProfileString(LPCWSTR section, LPCWSTR key, const ProfileValueChange& change, LPCWSTR file);
