#pragma once
// The process's one Windows hook at a time: a low-level keyboard hook feeding keyboard
// callbacks, or a call-window-procedure hook of the calling thread feeding callbacks chosen by
// message and by window. Used on the UI thread only.

#include <functional>
#include <map>
#include <vector>

#include "platform/win32/base_types.h"
#include "platform/win32/window_constants.h"

class HookManager {
public:
    // (virtual-key code, scan code, flags, time, extra information); a release has bit 0x80 in flags.
    using KeyboardCallback = std::function<void(DWORD, DWORD, DWORD, DWORD, ULONG_PTR)>;
    // (window, message, lParam, wParam); note lParam before wParam. The result is ignored.
    using MessageCallback = std::function<void(HWND, UINT, LPARAM, WPARAM)>;

    static constexpr int kNoHook = 2147483647;

    static HookManager& Instance();

    void Install(int hook_type);
    void Uninstall();
    void AddKeyboardCallback(KeyboardCallback callback);
    void SetMessageCallback(UINT message, MessageCallback callback);
    void SetWindowCallback(HWND window, MessageCallback callback);
    std::size_t RemoveMessageCallback(UINT message);
    std::size_t RemoveWindowCallback(HWND window);
    void ClearWindowCallbacks();

    int HookType() const { return hook_type_; }
    HHOOK HookHandle() const { return hook_; }

private:
    HookManager() = default;
    ~HookManager();

    static LRESULT KeyboardProc(int code, WPARAM wparam, LPARAM lparam);
    static LRESULT CallWndProc(int code, WPARAM wparam, LPARAM lparam);

    HHOOK hook_ = nullptr;
    int hook_type_ = kNoHook;
};
