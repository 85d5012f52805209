#pragma once
// Ids of the calling thread and process.

#include "platform/win32/base_types.h"

DWORD GetCurrentThreadId();
DWORD GetCurrentProcessId();
