#pragma once
// Small desktop operations: finding windows by class and title (also in other processes of the
// user), bringing a window to the front, elevation of processes, the connected state and
// semaphore release. Window operations belong on the UI thread.

#include <string>

#include "platform/win32/base_types.h"
#include "platform/win32/window_types.h"

// An empty class or title matches any.
HWND FindWindowNow(const std::wstring& className, const std::wstring& title);
// Tries at once, then every 100 ms until found or the time-out has passed; 0 tries once.
HWND FindWindowWait(const std::wstring& className, const std::wstring& title, DWORD timeoutMs);
bool FindAndActivateWindow(const std::wstring& className, const std::wstring& title, DWORD timeoutMs);
BOOL BringWindowToFront(HWND window);
BOOL ActivateWindow(HWND window, HWND insertAfter);
// Waits (without sleeping) up to waitMs for the window to become the foreground window, or until
// the stop flag becomes 1.
bool ForceForegroundWindow(HWND window, HWND insertAfter, DWORD waitMs, const volatile BYTE* stop);
void MinimizeAndHideWindow(HWND window);
bool CenterWindowInRect(HWND window, const RECT& rect, bool async, bool force);
bool CenterWindowOnWindow(HWND window, HWND other, bool async, bool force);
// The work area is the screen here: the desktop window's rectangle.
bool CenterWindowOnWorkArea(HWND window, bool async, bool force);
void SetParentIfDifferent(HWND child, HWND parent);
HWND SetParentWindow(HWND child, HWND parent);
std::wstring GetWindowTextOf(HWND window);
std::wstring GetClassNameOf(HWND window);
std::string GetWindowTextOfA(HWND window);
std::string GetClassNameOfA(HWND window);
// Empty when the window does not answer within the time.
std::wstring GetWindowTextTimeout(HWND window, UINT timeoutMs);

// A process that may not even be queried counts as elevated.
bool IsProcessElevated(DWORD processId);
bool IsWindowProcessElevated(HWND window);
bool IsWow64();
bool IsInternetConnected(DWORD* flags);
// Retries every 20 ms while the count would pass the maximum.
bool ReleaseSemaphoreRetry(HANDLE semaphore, LONG count, LONG* previous);
