#pragma once
// Modules: the program itself and libraries loaded by name. A Windows library name such as
// "dorvel.dll" is looked for as libdorvel.so in the program folder first, then by the system's
// library search.

#include "platform/win32/kernel_types.h"

using FARPROC = void (*)();

HMODULE LoadLibraryW(LPCWSTR name);
FARPROC GetProcAddress(HMODULE module, LPCSTR name);
BOOL FreeLibrary(HMODULE module);
// Null name: the program's own module.
HMODULE GetModuleHandleW(LPCWSTR name);
// The module's full path; a path longer than the buffer is cut (with its NUL), the size is
// returned and ERROR_INSUFFICIENT_BUFFER set, as on Windows.
DWORD GetModuleFileNameW(HMODULE module, LPWSTR path, DWORD size);
