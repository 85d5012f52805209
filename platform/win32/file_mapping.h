#pragma once
// Mappings: read-only views of files (as the drawing streams use them), and named blocks of
// shared memory between processes of the user (backed by a file in the runtime folder that lives
// while any process holds the block).

#include "platform/win32/kernel_types.h"

constexpr DWORD PAGE_READONLY = 0x02;
constexpr DWORD PAGE_READWRITE = 0x04;
constexpr DWORD FILE_MAP_READ = 0x0004;
constexpr DWORD FILE_MAP_WRITE = 0x0002;
constexpr DWORD ERROR_FILE_INVALID = 1006;
constexpr DWORD ERROR_INVALID_ADDRESS = 487;

// A file handle: PAGE_READONLY only; an empty file cannot be mapped (ERROR_FILE_INVALID) and a
// requested size beyond the file's end is refused. INVALID_HANDLE_VALUE: a block of shared memory
// of the size, zero-filled when new; with a name that some process holds already, that block,
// and GetLastError is ERROR_ALREADY_EXISTS.
HANDLE CreateFileMappingW(HANDLE file, LPSECURITY_ATTRIBUTES attributes, DWORD protect, DWORD size_high, DWORD size_low,
                          LPCWSTR name);
// A named block of shared memory that a process holds; ERROR_FILE_NOT_FOUND otherwise.
HANDLE OpenFileMappingW(DWORD access, BOOL inherit, LPCWSTR name);
// FILE_MAP_WRITE only on shared memory opened for writing; a length of 0 maps to the end.
LPVOID MapViewOfFile(HANDLE mapping, DWORD access, DWORD offset_high, DWORD offset_low, SIZE_T length);
BOOL UnmapViewOfFile(LPCVOID address);

struct MEMORY_BASIC_INFORMATION {
    PVOID BaseAddress;
    PVOID AllocationBase;
    DWORD AllocationProtect;
    SIZE_T RegionSize;
    DWORD State;
    DWORD Protect;
    DWORD Type;
};
// Knows the views of MapViewOfFile only: for an address inside one, the view's start as both
// bases and the bytes from the address to the view's end; 0 (ERROR_INVALID_PARAMETER) for others.
SIZE_T VirtualQuery(LPCVOID address, MEMORY_BASIC_INFORMATION* buffer, SIZE_T length);
