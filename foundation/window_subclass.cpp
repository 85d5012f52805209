#include "foundation/window_subclass.h"

#include <map>
#include <vector>

#include "platform/win32/window.h"

namespace {

// One family of subclassing tables with its shared window procedure. CqHookWndProc and
// WndProcHook each have their own family; they differ only in how after-handlers stop.
template <bool kAfterStopsAtZero>
class SubclassFamily {
public:
    using Handlers = std::map<const void*, SubclassHandler>;

    static int Hook(HWND window, const void* object, SubclassHandler before, SubclassHandler after) {
        auto& previous = Previous();
        if (!previous.count(window)) {
            previous[window] = reinterpret_cast<WNDPROC>(GetWindowLongPtrW(window, GWLP_WNDPROC));
            SetWindowLongPtrW(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&Procedure));
        }
        Before()[window][object] = std::move(before);
        After()[window][object] = std::move(after);
        return 0;
    }

    static void Unhook(HWND window, const void* object) {
        auto before = Before().find(window);
        if (before == Before().end()) return;
        before->second.erase(object);
        After()[window].erase(object);
        if (!before->second.empty()) return;
        // The last object is gone: the window gets its own procedure back and can be hooked anew.
        if (auto previous = Previous().find(window); previous != Previous().end()) {
            SetWindowLongPtrW(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(previous->second));
            Previous().erase(previous);
        }
        Before().erase(window);
        After().erase(window);
    }

private:
    static std::map<HWND, WNDPROC>& Previous() {
        static std::map<HWND, WNDPROC> table;
        return table;
    }
    static std::map<HWND, Handlers>& Before() {
        static std::map<HWND, Handlers> table;
        return table;
    }
    static std::map<HWND, Handlers>& After() {
        static std::map<HWND, Handlers> table;
        return table;
    }

    // A handler may unhook objects of this window (itself included) while it runs: the handlers
    // are walked over a list of their objects, and each is looked up again, and copied, before
    // its call, so an unhooked object is not called and a running handler is never destroyed.
    static bool CallIfStillHooked(std::map<HWND, Handlers>& table, HWND window, const void* object, UINT message,
                                  WPARAM wparam, LPARAM lparam, LRESULT* result) {
        auto handlers = table.find(window);
        if (handlers == table.end()) return false;
        auto handler = handlers->second.find(object);
        if (handler == handlers->second.end() || !handler->second) return false;
        SubclassHandler call = handler->second;
        *result = call(window, message, wparam, lparam);
        return true;
    }

    static std::vector<const void*> ObjectsOf(const std::map<HWND, Handlers>& table, HWND window) {
        std::vector<const void*> objects;
        if (auto handlers = table.find(window); handlers != table.end()) {
            for (const auto& [object, handler] : handlers->second) objects.push_back(object);
        }
        return objects;
    }

    static LRESULT Procedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
        if (!Before().count(window)) return 0;
        // Taken now: the last unhook during this message must not lose the procedure it passes to.
        WNDPROC previous = Previous().count(window) ? Previous()[window] : nullptr;
        const auto before_objects = ObjectsOf(Before(), window);
        const auto after_objects = ObjectsOf(After(), window);

        LRESULT result = 1;
        for (const void* object : before_objects) {
            LRESULT value;
            if (!CallIfStillHooked(Before(), window, object, message, wparam, lparam, &value)) continue;
            result = value;
            if (result == 0) break;
        }
        if (result == 1) result = CallWindowProcW(previous, window, message, wparam, lparam);
        for (const void* object : after_objects) {
            LRESULT value;
            if (!CallIfStillHooked(After(), window, object, message, wparam, lparam, &value)) continue;
            if (kAfterStopsAtZero && value == 0) break;
        }
        return result;
    }
};

using ObjectFamily = SubclassFamily<false>;
using FunctionFamily = SubclassFamily<true>;

}  // namespace

CqHookWndProc::CqHookWndProc(HWND window) { Hook(window); }

CqHookWndProc::~CqHookWndProc() { Unhook(); }

LRESULT CqHookWndProc::BeforeWndProc(HWND, UINT, WPARAM, LPARAM) { return 1; }

LRESULT CqHookWndProc::AfterWndProc(HWND, UINT, WPARAM, LPARAM) { return 1; }

int CqHookWndProc::Hook(HWND window) {
    if (!IsWindow(window) || window_) return -1;
    ObjectFamily::Hook(
        window, this,
        [this](HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
            return BeforeWndProc(hwnd, message, wparam, lparam);
        },
        [this](HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
            return AfterWndProc(hwnd, message, wparam, lparam);
        });
    window_ = window;
    return 0;
}

int CqHookWndProc::Unhook() {
    if (window_) ObjectFamily::Unhook(window_, this);
    window_ = nullptr;
    return 0;
}

WndProcHook::~WndProcHook() { Unhook(); }

int WndProcHook::Hook(HWND window, SubclassHandler before, SubclassHandler after) {
    if (!IsWindow(window) || window_ || !before || !after) return -1;
    FunctionFamily::Hook(window, this, std::move(before), std::move(after));
    window_ = window;
    return 0;
}

int WndProcHook::Unhook() {
    if (window_) FunctionFamily::Unhook(window_, this);
    window_ = nullptr;
    return 0;
}
