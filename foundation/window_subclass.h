#pragma once
// Window subclassing by objects: any number of objects may hook one window; each gets a call
// before and after the window's own procedure, in the order of the objects' addresses. A
// before-handler returns 1 to pass the message on, 0 to swallow it (result 0), or another value
// to answer it. Used on the window's thread only.

#include <functional>

#include "platform/win32/base_types.h"

using SubclassHandler = std::function<LRESULT(HWND, UINT, WPARAM, LPARAM)>;

// Subclassing with virtual handlers; the base handlers pass everything on.
class CqHookWndProc {
public:
    CqHookWndProc() = default;
    explicit CqHookWndProc(HWND window);
    CqHookWndProc(const CqHookWndProc&) = delete;
    CqHookWndProc& operator=(const CqHookWndProc&) = delete;
    virtual ~CqHookWndProc();

    virtual LRESULT BeforeWndProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
    virtual LRESULT AfterWndProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam);

    // 0 on success; -1 for a handle that is not a window or when this object already hooks one.
    int Hook(HWND window);
    int Unhook();
    HWND HookedWindow() const { return window_; }

private:
    HWND window_ = nullptr;
};

// The same subclassing with functions given by the caller. Its after-functions run only until
// the first one returns 0.
class WndProcHook {
public:
    WndProcHook() = default;
    WndProcHook(const WndProcHook&) = delete;
    WndProcHook& operator=(const WndProcHook&) = delete;
    ~WndProcHook();

    // Both functions must be set; -1 otherwise, for a handle that is not a window, or when this
    // object already holds a window.
    int Hook(HWND window, SubclassHandler before, SubclassHandler after);
    int Unhook();
    HWND HookedWindow() const { return window_; }

private:
    HWND window_ = nullptr;
};
