#pragma once
// Read-only mappings of files, as the drawing streams use them.

#include "platform/win32/kernel_types.h"

constexpr DWORD PAGE_READONLY = 0x02;
constexpr DWORD PAGE_READWRITE = 0x04;
constexpr DWORD FILE_MAP_READ = 0x0004;
constexpr DWORD FILE_MAP_WRITE = 0x0002;
constexpr DWORD ERROR_FILE_INVALID = 1006;
constexpr DWORD ERROR_INVALID_ADDRESS = 487;

// Only PAGE_READONLY mappings of a file handle; an empty file cannot be mapped
// (ERROR_FILE_INVALID). A requested size beyond the file's end is refused.
HANDLE CreateFileMappingW(HANDLE file, LPSECURITY_ATTRIBUTES attributes, DWORD protect, DWORD size_high,
                          DWORD size_low, LPCWSTR name);
// FILE_MAP_READ only; a length of 0 maps to the end of the mapping.
LPVOID MapViewOfFile(HANDLE mapping, DWORD access, DWORD offset_high, DWORD offset_low, SIZE_T length);
BOOL UnmapViewOfFile(LPCVOID address);
