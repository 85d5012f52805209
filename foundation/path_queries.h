#pragma once
// Questions about what a path names. Symbolic links are followed, as opening the path would.

#include <cstdint>
#include <string>

bool PathExists(const std::wstring& path);
bool IsDirectory(const std::wstring& path);
// A plain file (not a folder, device, socket or pipe).
bool IsRegularFile(const std::wstring& path);
// Both paths lead to one existing file (links followed, so "a/../b" and a link to b are b).
bool IsSameFile(const std::wstring& first, const std::wstring& second);
// The path exists and its owner or this process may not write to it.
bool IsReadOnly(const std::wstring& path);
// The file can be opened, for reading and writing or for reading only, with no sharing: no other
// handle has it open in a conflicting way.
bool CanOpenExclusive(const std::wstring& path);
bool CanOpenExclusiveRead(const std::wstring& path);
// The size in bytes of a plain file that can be opened for reading; -1 otherwise.
std::int64_t GetFileSize64(const std::wstring& path);
// The size in bytes of a plain file; 0 when there is none.
std::int64_t GetFileLength(const std::wstring& path);
