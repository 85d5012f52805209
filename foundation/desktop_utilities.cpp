/*
 * Wraps window, process and semaphore calls into small operations that report failure through
 * their return value. The waiting functions poll with WaitTicks and WaitSleep, so a replaced wait
 * clock also controls them. Finding leads to activating: the search returns a handle, and
 * BringWindowToFront shows, restores and raises it. The centring functions all end in
 * CenterWindowInRect, and the elevation check of a window goes through that of its process.
 */
#include "foundation/desktop_utilities.h"

#include "foundation/text_conversion.h"
#include "foundation/wait_clock.h"
#include "platform/win32/elevation.h"
#include "platform/win32/message_loop.h"
#include "platform/win32/module.h"
#include "platform/win32/process.h"
#include "platform/win32/remote_windows.h"
#include "platform/win32/semaphore.h"
#include "platform/win32/thread_id.h"
#include "platform/win32/window.h"
#include "platform/win32/window_constants.h"
#include "platform/win32/wininet.h"

HWND FindWindowNow(const std::wstring& className, const std::wstring& title) {
    // Searching by class and title is how instances of the viewer meet: windows of other
    // processes are part of the search.
    velmora::win32::EnableCrossProcessWindows();
    return FindWindowW(className.empty() ? nullptr : className.c_str(), title.empty() ? nullptr : title.c_str());
}

HWND FindWindowWait(const std::wstring& className, const std::wstring& title, DWORD timeoutMs) {
    const DWORD start = WaitTicks();
    for (;;) {
        if (HWND window = FindWindowNow(className, title)) return window;
        // Checked after the search, so a time-out of 0 still tries once. The unsigned difference
        // stays right when the tick count wraps: from 0xFFFFFFF0 to 0x10 it is 32.
        if (WaitTicks() - start >= timeoutMs) return nullptr;
        WaitSleep(100);
    }
}

bool FindAndActivateWindow(const std::wstring& className, const std::wstring& title, DWORD timeoutMs) {
    HWND window = FindWindowWait(className, title, timeoutMs);
    if (!window) return false;
    BringWindowToFront(window);
    return true;
}

BOOL BringWindowToFront(HWND window) {
    ShowWindow(window, SW_SHOW);
    if (IsIconic(window) == TRUE) {
        SendMessageW(window, WM_SYSCOMMAND, SC_RESTORE, 0);
        ShowWindow(window, SW_SHOW);
    }
    const DWORD foregroundThread = GetWindowThreadProcessId(GetForegroundWindow(), nullptr);
    const DWORD ownThread = GetCurrentThreadId();
    if (foregroundThread == ownThread) return SetForegroundWindow(window);
    // The system limits which threads may change the foreground window. Sharing input with the
    // foreground thread helps the request through, and the two must be detached again afterwards,
    // or they would go on sharing input state.
    const BOOL attached = AttachThreadInput(ownThread, foregroundThread, TRUE);
    const BOOL result = SetForegroundWindow(window);
    return attached ? AttachThreadInput(ownThread, foregroundThread, FALSE) : result;
}

BOOL ActivateWindow(HWND window, HWND insertAfter) {
    BringWindowToFront(window);
    return SetWindowPos(window, insertAfter, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
}

bool ForceForegroundWindow(HWND window, HWND insertAfter, DWORD waitMs, const volatile BYTE* stop) {
    ShowWindow(window, SW_RESTORE);
    ShowWindow(window, SW_SHOW);
    BringWindowToFront(window);
    SetWindowPos(window, insertAfter, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    // Without a wait the answer is a single look at the current foreground window.
    if (waitMs == 0) return GetForegroundWindow() == window;
    const DWORD start = WaitTicks();
    for (;;) {
        if (GetForegroundWindow() == window) return true;
        // The stop flag may be null. Success is tested first, so a window already in front counts
        // even when the flag is set or the time is up.
        if ((stop && *stop == 1) || WaitTicks() - start >= waitMs) return false;
        WaitSleep(0);
    }
}

void MinimizeAndHideWindow(HWND window) {
    ShowWindow(window, SW_MINIMIZE);
    ShowWindow(window, SW_HIDE);
}

bool CenterWindowInRect(HWND window, const RECT& rect, bool async, bool force) {
    RECT own;
    if (!GetWindowRect(window, &own)) return false;
    const int width = own.right - own.left;
    const int height = own.bottom - own.top;
    // For a rectangle from 100 to 500 and a window 200 wide, x is 100 - 100 + 200 = 200, which
    // leaves 100 on either side.
    const int x = rect.left - width / 2 + (rect.right - rect.left) / 2;
    const int y = rect.top - height / 2 + (rect.bottom - rect.top) / 2;
    // False therefore also means that nothing had to move, not just that the window's rectangle
    // could not be read.
    if (!force && own.left == x && own.top == y) return false;
    if (async) {
        // The asynchronous flag keeps the caller from blocking on a window that belongs to another
        // thread. The zero sizes are ignored because of SWP_NOSIZE.
        SetWindowPos(window, nullptr, x, y, 0, 0, SWP_ASYNCWINDOWPOS | SWP_NOSIZE);
    } else {
        MoveWindow(window, x, y, width, height, TRUE);
    }
    return true;
}

bool CenterWindowOnWindow(HWND window, HWND other, bool async, bool force) {
    RECT rect;
    return GetWindowRect(other, &rect) && CenterWindowInRect(window, rect, async, force);
}

bool CenterWindowOnWorkArea(HWND window, bool async, bool force) {
    return CenterWindowOnWindow(window, GetDesktopWindow(), async, force);
}

void SetParentIfDifferent(HWND child, HWND parent) {
    if (GetParent(child) != parent) SetParent(child, parent);
}

HWND SetParentWindow(HWND child, HWND parent) { return SetParent(child, parent); }

std::wstring GetWindowTextOf(HWND window) {
    if (!window) return {};
    // Zeroed so that a failed call gives an empty string. Text beyond 259 characters is cut off,
    // as the last place holds the NUL.
    wchar_t text[260] = {};
    GetWindowTextW(window, text, 260);
    return text;
}

std::wstring GetClassNameOf(HWND window) {
    if (!window) return {};
    wchar_t name[260] = {};
    GetClassNameW(window, name, 260);
    return name;
}

std::string GetWindowTextOfA(HWND window) { return W2Acsi(GetWindowTextOf(window)); }

std::string GetClassNameOfA(HWND window) { return W2Acsi(GetClassNameOf(window)); }

std::wstring GetWindowTextTimeout(HWND window, UINT timeoutMs) {
    wchar_t text[260] = {};
    DWORD_PTR result = 0;
    // A plain WM_GETTEXT to a hung window could block for good; here the wait ends with the
    // time-out and the result is empty.
    if (!SendMessageTimeoutW(window, WM_GETTEXT, 260, reinterpret_cast<LPARAM>(text), SMTO_BLOCK, timeoutMs, &result)) {
        return {};
    }
    return text;
}

bool IsProcessElevated(DWORD processId) {
    HANDLE process = processId == GetCurrentProcessId() ? GetCurrentProcess()
                                                        : OpenProcess(PROCESS_QUERY_INFORMATION, FALSE, processId);
    // Only a refusal counts as elevated. Other errors, such as an id that no process has, give
    // false.
    if (!process) return GetLastError() == ERROR_ACCESS_DENIED;
    HANDLE token = nullptr;
    bool elevated = false;
    if (OpenProcessToken(process, TOKEN_QUERY, &token)) {
        TOKEN_ELEVATION elevation;
        DWORD size = 0;
        elevated = GetTokenInformation(token, TokenElevation, &elevation, sizeof elevation, &size) &&
                   size == sizeof elevation && elevation.TokenIsElevated != 0;
        CloseHandle(token);
    }
    // GetCurrentProcess returns a pseudo handle that needs no closing; a handle from OpenProcess
    // does.
    if (process != GetCurrentProcess()) CloseHandle(process);
    return elevated;
}

bool IsWindowProcessElevated(HWND window) {
    DWORD processId = 0;
    GetWindowThreadProcessId(window, &processId);
    return IsProcessElevated(processId);
}

bool IsWow64() {
    // No 32-bit emulation layer here: the lookup finds nothing, as on a system without one.
    using IsWow64Process = BOOL (*)(HANDLE, BOOL*);
    // Looked up on the first call and kept, even when the result is null.
    static const auto function = [] {
        HMODULE kernel = GetModuleHandleW(L"kernel32");
        return kernel ? reinterpret_cast<IsWow64Process>(GetProcAddress(kernel, "IsWow64Process")) : nullptr;
    }();
    BOOL wow64 = FALSE;
    return function && function(GetCurrentProcess(), &wow64) && wow64;
}

bool IsInternetConnected(DWORD* flags) {
    DWORD state = 0;
    const bool connected = InternetGetConnectedState(&state, 0);
    if (flags) *flags = state;
    return connected;
}

bool ReleaseSemaphoreRetry(HANDLE semaphore, LONG count, LONG* previous) {
    if (!semaphore) return false;
    while (!ReleaseSemaphore(semaphore, count, previous)) {
        // A full semaphore is the one failure worth waiting out, since another thread may take a
        // count. There is no limit on the retries, so the caller blocks until that happens.
        if (GetLastError() != ERROR_TOO_MANY_POSTS) return false;
        WaitSleep(20);
    }
    return true;
}
