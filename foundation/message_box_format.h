#pragma once
// A system-modal message box showing one formatted number.

#include <cstdint>

#include "platform/win32/window_types.h"

int MessageBoxFormat(HWND owner, const wchar_t* format, const wchar_t* caption, UINT style, uint32_t value);
