#include "platform/win32/hook.h"

#include <utility>
#include <map>
#include <mutex>

#include "platform/win32/last_error.h"
#include "platform/win32/remote_window_bridge.h"
#include "platform/win32/thread_id.h"
#include "platform/win32/thread_queue.h"
#include "platform/win32/window_store.h"

namespace {

struct Hook {
    int type = 0;
    HOOKPROC proc = nullptr;
    DWORD target_thread = 0;     // 0: every thread of the process
    DWORD installer_thread = 0;  // low-level hooks are called on this thread
    bool removed = false;
};

// Hooks are kept after removal so that a call in progress can still find its successor.
// The handle is the installation number, so later hooks come first in a chain.
struct HookTable {
    std::mutex mutex;
    std::map<std::uintptr_t, Hook> hooks;
    std::uintptr_t next = 1;
};

HookTable& Table() {
    static HookTable& table = *new HookTable;
    return table;
}

thread_local std::uintptr_t t_current_hook = 0;

HHOOK HandleOf(std::uintptr_t number) { return reinterpret_cast<HHOOK>(number << 4); }
std::uintptr_t NumberOf(HHOOK hook) { return reinterpret_cast<std::uintptr_t>(hook) >> 4; }

bool AppliesTo(const Hook& hook, int type, DWORD thread) {
    return !hook.removed && hook.type == type && (hook.target_thread == 0 || hook.target_thread == thread);
}

// The live hook of the type that comes after the given one (0: the first) for the calling thread.
bool NextHook(int type, std::uintptr_t after, std::uintptr_t* number, Hook* hook) {
    const DWORD self = GetCurrentThreadId();
    auto& table = Table();
    std::lock_guard lock(table.mutex);
    auto it = after ? table.hooks.lower_bound(after) : table.hooks.end();
    while (it != table.hooks.begin()) {
        --it;
        if (AppliesTo(it->second, type, self)) {
            *number = it->first;
            *hook = it->second;
            return true;
        }
    }
    return false;
}

LRESULT CallHook(std::uintptr_t number, const Hook& hook, int code, WPARAM wparam, LPARAM lparam) {
    auto run = [=] {
        auto saved = std::exchange(t_current_hook, number);
        LRESULT result = hook.proc(code, wparam, lparam);
        t_current_hook = saved;
        return result;
    };
    if (hook.type != WH_KEYBOARD_LL || hook.installer_thread == GetCurrentThreadId()) return run();
    LRESULT result = 0;
    velmora::win32::RunOnThread(hook.installer_thread, run, &result);
    return result;
}

LRESULT CallChain(int type, std::uintptr_t after, int code, WPARAM wparam, LPARAM lparam) {
    std::uintptr_t number;
    Hook hook;
    if (!NextHook(type, after, &number, &hook)) return 0;
    return CallHook(number, hook, code, wparam, lparam);
}

}  // namespace

HHOOK SetWindowsHookExW(int hook_type, HOOKPROC proc, HINSTANCE, DWORD thread_id) {
    if (!proc) {
        SetLastError(ERROR_INVALID_FILTER_PROC);
        return nullptr;
    }
    if (hook_type != WH_CALLWNDPROC && hook_type != WH_KEYBOARD_LL) {
        SetLastError(ERROR_INVALID_HOOK_FILTER);
        return nullptr;
    }
    if (hook_type == WH_KEYBOARD_LL && thread_id != 0) {
        SetLastError(ERROR_GLOBAL_ONLY_HOOK);
        return nullptr;
    }
    if (thread_id != 0 && thread_id != GetCurrentThreadId() && !velmora::win32::detail::QueueOfThread(thread_id)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    velmora::win32::detail::CurrentQueue();  // low-level hooks are called through this thread's queue
    Hook hook;
    hook.type = hook_type;
    hook.proc = proc;
    hook.target_thread = thread_id;
    hook.installer_thread = GetCurrentThreadId();
    auto& table = Table();
    std::lock_guard lock(table.mutex);
    std::uintptr_t number = table.next++;
    table.hooks[number] = hook;
    return HandleOf(number);
}

BOOL UnhookWindowsHookEx(HHOOK handle) {
    auto& table = Table();
    std::lock_guard lock(table.mutex);
    auto it = table.hooks.find(NumberOf(handle));
    if (it == table.hooks.end() || it->second.removed) {
        SetLastError(ERROR_INVALID_HOOK_HANDLE);
        return FALSE;
    }
    it->second.removed = true;
    return TRUE;
}

LRESULT CallNextHookEx(HHOOK handle, int code, WPARAM wparam, LPARAM lparam) {
    // Inside a hook the chain position is known; the handle only matters outside one.
    std::uintptr_t current = t_current_hook ? t_current_hook : NumberOf(handle);
    int type;
    {
        auto& table = Table();
        std::lock_guard lock(table.mutex);
        auto it = table.hooks.find(current);
        if (it == table.hooks.end()) return 0;
        type = it->second.type;
    }
    return CallChain(type, current, code, wparam, lparam);
}

namespace velmora::win32::detail {

void CallWndProcHooks(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam, bool from_this_thread) {
    {
        // Most threads have no hook; skip building the structure then.
        auto& table = Table();
        std::lock_guard lock(table.mutex);
        if (table.hooks.empty()) return;
    }
    CWPSTRUCT info;
    info.lParam = lparam;
    info.wParam = wparam;
    info.message = message;
    info.hwnd = hwnd;
    CallChain(WH_CALLWNDPROC, 0, HC_ACTION, from_this_thread ? 1 : 0, reinterpret_cast<LPARAM>(&info));
}

// Returns true when a low-level keyboard hook swallowed the key.
bool CallKeyboardHooks(WPARAM key_message, const KBDLLHOOKSTRUCT& event) {
    KBDLLHOOKSTRUCT copy = event;
    return CallChain(WH_KEYBOARD_LL, 0, HC_ACTION, key_message, reinterpret_cast<LPARAM>(&copy)) != 0;
}

void RemoveHooksOfThread(DWORD thread_id) {
    auto& table = Table();
    std::lock_guard lock(table.mutex);
    for (auto& [number, hook] : table.hooks) {
        if (hook.installer_thread == thread_id) hook.removed = true;
    }
}

}  // namespace velmora::win32::detail
