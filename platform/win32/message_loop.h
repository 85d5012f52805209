/*
 * Declares the calls a window thread lives on: work reaches it as a posted message or as a send
 * that waits for an answer, and the thread takes messages out with GetMessageW or PeekMessageW and
 * hands them on through DispatchMessageW.
 */
#pragma once
// Per-thread message queues: posting from any thread, sending across threads, retrieving,
// dispatching and nested loops.

#include "platform/win32/window_constants.h"
#include "platform/win32/window_types.h"

constexpr UINT SMTO_NORMAL = 0x0000;
constexpr UINT SMTO_BLOCK = 0x0001;
constexpr UINT SMTO_ABORTIFHUNG = 0x0002;
constexpr UINT SMTO_NOTIMEOUTIFNOTHUNG = 0x0008;
constexpr UINT SMTO_ERRORONEXIT = 0x0020;

BOOL PostMessageW(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam);
BOOL PostThreadMessageW(DWORD thread_id, UINT message, WPARAM wparam, LPARAM lparam);
LRESULT SendMessageW(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam);
LRESULT SendMessageTimeoutW(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam, UINT flags, UINT timeout_ms,
                            DWORD_PTR* result);
// Has three outcomes despite the BOOL: positive for a message, 0 for WM_QUIT and -1 on failure, so
// loops test for > 0.
BOOL GetMessageW(MSG* msg, HWND hwnd, UINT filter_min, UINT filter_max);
BOOL PeekMessageW(MSG* msg, HWND hwnd, UINT filter_min, UINT filter_max, UINT remove);
BOOL TranslateMessage(const MSG* msg);
LRESULT DispatchMessageW(const MSG* msg);
void PostQuitMessage(int exit_code);
BOOL WaitMessage();
BOOL InSendMessage();
DWORD InSendMessageEx(LPVOID reserved);
UINT RegisterWindowMessageW(LPCWSTR name);
