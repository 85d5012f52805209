#include "platform/win32/window_store.h"

#include <algorithm>
#include <atomic>

#include "platform/win32/display_link.h"
#include "platform/win32/last_error.h"
#include "platform/win32/thread_id.h"
#include "platform/win32/window_constants.h"

namespace velmora::win32::detail {
namespace {

constexpr std::uintptr_t kDesktopHandle = 0x10000;
std::atomic<std::uintptr_t> g_next_handle{kDesktopHandle + 4};

}  // namespace

WindowWorld& World() {
    // Never destroyed: windows may still be used while static objects are torn down.
    static WindowWorld& world = *new WindowWorld;
    return world;
}

HWND DesktopHandle() { return reinterpret_cast<HWND>(kDesktopHandle); }

HWND NewHandle() { return reinterpret_cast<HWND>(g_next_handle.fetch_add(4)); }

Window* FindWindowLocked(HWND hwnd) {
    auto& windows = World().windows;
    auto it = windows.find(reinterpret_cast<std::uintptr_t>(hwnd));
    return it == windows.end() ? nullptr : it->second.get();
}

Window* FindOwnWindowLocked(HWND hwnd) {
    Window* window = FindWindowLocked(hwnd);
    if (!window) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return nullptr;
    }
    if (window->thread_id != GetCurrentThreadId()) {
        SetLastError(ERROR_ACCESS_DENIED);
        return nullptr;
    }
    return window;
}

bool ProcedureOf(HWND hwnd, WNDPROC* proc, DWORD* thread_id) {
    std::lock_guard lock(World().mutex);
    Window* window = FindWindowLocked(hwnd);
    if (!window) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return false;
    }
    *proc = window->proc;
    *thread_id = window->thread_id;
    return true;
}

std::shared_ptr<ThreadQueue> QueueOfWindow(HWND hwnd) {
    std::lock_guard lock(World().mutex);
    Window* window = FindWindowLocked(hwnd);
    return window ? window->queue : nullptr;
}

std::shared_ptr<RemoteWindowBridge> Bridge() {
    std::lock_guard lock(World().mutex);
    return World().bridge;
}

POINT ClientOriginLocked(const Window& window) {
    POINT origin{window.rect.left, window.rect.top};
    for (const Window* w = FindWindowLocked(window.parent); w; w = FindWindowLocked(w->parent)) {
        origin.x += w->rect.left;
        origin.y += w->rect.top;
    }
    return origin;
}

bool IsVisibleLocked(const Window& window) {
    for (const Window* w = &window; w; w = FindWindowLocked(w->parent)) {
        if (!(w->style & WS_VISIBLE)) return false;
    }
    return true;
}

bool IsEffectivelyEnabledLocked(const Window& window) {
    for (const Window* w = &window; w; w = FindWindowLocked(w->parent)) {
        if (w->style & WS_DISABLED) return false;
    }
    return true;
}

HWND RootOfLocked(HWND hwnd) {
    Window* window = FindWindowLocked(hwnd);
    while (window && window->parent) {
        Window* parent = FindWindowLocked(window->parent);
        if (!parent) break;
        window = parent;
    }
    return window ? window->handle : nullptr;
}

bool IsSelfOrDescendantLocked(HWND ancestor, HWND hwnd) {
    for (Window* w = FindWindowLocked(hwnd); w; w = FindWindowLocked(w->parent)) {
        if (w->handle == ancestor) return true;
    }
    return false;
}

std::vector<HWND>* SiblingsLocked(const Window& window) {
    if (window.parent) {
        Window* parent = FindWindowLocked(window.parent);
        return parent ? &parent->children : nullptr;
    }
    return window.message_only ? &World().message_only : &World().top_levels;
}

void SyncDisplay(HWND hwnd) {
    DisplayLink* display = DisplayOfThisThread();
    if (!display) return;
    HWND root = nullptr;
    {
        std::lock_guard lock(World().mutex);
        Window* window = FindWindowLocked(hwnd);
        if (!window || window->message_only || window->thread_id != GetCurrentThreadId()) return;
        root = RootOfLocked(hwnd);
    }
    if (root == hwnd) display->Sync(root);
}

void ForgetWindowsOfThread(DWORD thread_id) {
    auto& world = World();
    std::vector<std::shared_ptr<Window>> gone;  // released after the lock
    {
        std::lock_guard lock(world.mutex);
        for (auto it = world.windows.begin(); it != world.windows.end();) {
            if (it->second->thread_id == thread_id) {
                gone.push_back(it->second);
                it = world.windows.erase(it);
            } else {
                ++it;
            }
        }
        auto dead = [&](HWND h) { return FindWindowLocked(h) == nullptr; };
        std::erase_if(world.top_levels, dead);
        std::erase_if(world.message_only, dead);
        for (auto& [key, window] : world.windows) std::erase_if(window->children, dead);
        for (HWND* slot : {&world.focus, &world.active, &world.foreground, &world.capture, &world.hover}) {
            if (*slot && dead(*slot)) *slot = nullptr;
        }
    }
    // An ended thread's windows leave the desktop too.
    DisplayLink* display = DisplayOfThisThread();
    for (const auto& window : gone) {
        if (window->parent || window->message_only) continue;
        if (display) display->Forget(window->handle);
        DropWindowSurface(window->handle);
    }
}

}  // namespace velmora::win32::detail

namespace velmora::win32 {

void SetRemoteWindowBridge(std::shared_ptr<RemoteWindowBridge> bridge) {
    std::lock_guard lock(detail::World().mutex);
    detail::World().bridge = std::move(bridge);
}

HWND AllocateWindowHandle() { return detail::NewHandle(); }

bool RunOnThread(DWORD thread_id, const std::function<LRESULT()>& closure, LRESULT* result) {
    if (thread_id == GetCurrentThreadId()) {
        LRESULT value = closure();
        if (result) *result = value;
        return true;
    }
    auto target = detail::QueueOfThread(thread_id);
    if (!target) return false;
    auto call = std::make_shared<detail::SentCall>();
    call->closure = closure;
    return detail::CallAndWait(target, call, 0, result);
}

bool RunOnWindowThread(HWND window, const std::function<LRESULT()>& closure, LRESULT* result) {
    WNDPROC proc = nullptr;
    DWORD thread_id = 0;
    if (!detail::ProcedureOf(window, &proc, &thread_id)) return false;
    return RunOnThread(thread_id, closure, result);
}

}  // namespace velmora::win32
