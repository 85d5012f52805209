#include "foundation/hook_manager.h"

#include "platform/win32/hook.h"
#include "platform/win32/thread_id.h"

namespace {

// Process-wide tables, built before the program's entry and gone after it.
std::vector<HookManager::KeyboardCallback> g_keyboard_callbacks;
std::map<UINT, HookManager::MessageCallback> g_message_callbacks;
std::map<HWND, HookManager::MessageCallback> g_window_callbacks;

}  // namespace

HookManager& HookManager::Instance() {
    static HookManager* manager = new HookManager;  // never destroyed
    return *manager;
}

HookManager::~HookManager() {
    Uninstall();
    g_message_callbacks.clear();
    g_window_callbacks.clear();
}

void HookManager::Install(int hook_type) {
    if (hook_type == hook_type_) return;
    Uninstall();
    hook_type_ = hook_type;
    if (hook_type == WH_KEYBOARD_LL) {
        hook_ = SetWindowsHookExW(WH_KEYBOARD_LL, KeyboardProc, nullptr, 0);
    } else if (hook_type == WH_CALLWNDPROC) {
        hook_ = SetWindowsHookExW(WH_CALLWNDPROC, CallWndProc, nullptr, GetCurrentThreadId());
    }
}

void HookManager::Uninstall() {
    if (hook_) UnhookWindowsHookEx(hook_);
    hook_ = nullptr;
    hook_type_ = kNoHook;
}

void HookManager::AddKeyboardCallback(KeyboardCallback callback) {
    g_keyboard_callbacks.push_back(std::move(callback));
}

void HookManager::SetMessageCallback(UINT message, MessageCallback callback) {
    g_message_callbacks[message] = std::move(callback);
}

void HookManager::SetWindowCallback(HWND window, MessageCallback callback) {
    g_window_callbacks[window] = std::move(callback);
}

std::size_t HookManager::RemoveMessageCallback(UINT message) { return g_message_callbacks.erase(message); }

std::size_t HookManager::RemoveWindowCallback(HWND window) { return g_window_callbacks.erase(window); }

void HookManager::ClearWindowCallbacks() { g_window_callbacks.clear(); }

LRESULT HookManager::KeyboardProc(int code, WPARAM wparam, LPARAM lparam) {
    if (code >= 0 && lparam) {
        const auto& event = *reinterpret_cast<const KBDLLHOOKSTRUCT*>(lparam);
        // A copy, so callbacks added by a callback wait for the next key.
        const auto callbacks = g_keyboard_callbacks;
        for (const auto& callback : callbacks) {
            if (callback) callback(event.vkCode, event.scanCode, event.flags, event.time, event.dwExtraInfo);
        }
    }
    return CallNextHookEx(Instance().hook_, code, wparam, lparam);
}

LRESULT HookManager::CallWndProc(int code, WPARAM wparam, LPARAM lparam) {
    if (code >= 0 && lparam) {
        const auto& info = *reinterpret_cast<const CWPSTRUCT*>(lparam);
        // Each callback is copied before the call: one that removes itself is not destroyed mid-call.
        if (auto it = g_message_callbacks.find(info.message); it != g_message_callbacks.end()) {
            MessageCallback callback = it->second;
            if (callback) callback(info.hwnd, info.message, info.lParam, info.wParam);
        }
        if (auto it = g_window_callbacks.find(info.hwnd); it != g_window_callbacks.end()) {
            MessageCallback callback = it->second;
            if (callback) callback(info.hwnd, info.message, info.lParam, info.wParam);
        }
    }
    return CallNextHookEx(Instance().hook_, code, wparam, lparam);
}
