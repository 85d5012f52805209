#pragma once
// Tick counts and sleeping on the real monotonic clock.

#include "platform/win32/base_types.h"

DWORD GetTickCount();
ULONGLONG GetTickCount64();
void Sleep(DWORD milliseconds);
