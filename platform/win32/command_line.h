#pragma once
// Command lines as Windows programs see them: one text, split into arguments by the Windows
// rules (the program name up to a blank or between quotes; after it, blanks separate, quotes
// group, and backslashes escape only before a quote).

#include <string>
#include <string_view>
#include <vector>

#include "platform/win32/kernel_types.h"

using HLOCAL = void*;
constexpr UINT LMEM_FIXED = 0x0000;
constexpr UINT LMEM_MOVEABLE = 0x0002;
constexpr UINT LMEM_ZEROINIT = 0x0040;

// One block that LocalFree releases.
LPWSTR* CommandLineToArgvW(LPCWSTR command_line, int* count);
// This process's arguments joined so that CommandLineToArgvW gives them back unchanged.
LPCWSTR GetCommandLineW();

HLOCAL LocalAlloc(UINT flags, SIZE_T size);
LPVOID LocalLock(HLOCAL memory);
BOOL LocalUnlock(HLOCAL memory);
HLOCAL LocalFree(HLOCAL memory);

namespace velmora::win32 {

std::vector<std::wstring> SplitCommandLine(std::wstring_view command_line);
// The argument written so that SplitCommandLine reads it back as one argument.
std::wstring QuoteArgument(std::wstring_view argument);

}  // namespace velmora::win32
