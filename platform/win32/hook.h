#pragma once
// Windows hooks: WH_CALLWNDPROC (per thread or for every thread of the process) and
// WH_KEYBOARD_LL (fed by this process's own key input, called on the installing thread).

#include "platform/win32/window_constants.h"
#include "platform/win32/window_types.h"

HHOOK SetWindowsHookExW(int hook_type, HOOKPROC proc, HINSTANCE module, DWORD thread_id);
BOOL UnhookWindowsHookEx(HHOOK hook);
LRESULT CallNextHookEx(HHOOK hook, int code, WPARAM wparam, LPARAM lparam);
