#pragma once
// The client end of a named pipe, opened by CreateFileW.

#include "platform/win32/kernel_types.h"

namespace velmora::win32 {

bool IsPipeName(LPCWSTR name);
HANDLE OpenPipeClient(LPCWSTR name, DWORD access);

}  // namespace velmora::win32
