#include "platform/win32/window.h"

#include <utility>
#include <algorithm>
#include <cwctype>

#include "platform/win32/message_loop.h"
#include "platform/win32/thread_id.h"
#include "platform/win32/cursor.h"
#include "platform/win32/display_link.h"
#include "platform/win32/input.h"
#include "platform/win32/ole_drop.h"
#include "platform/win32/window_store.h"

using namespace velmora::win32::detail;

namespace {

std::wstring ClassKey(std::wstring_view name) {
    std::wstring key(name);
    for (auto& c : key) c = static_cast<wchar_t>(std::towlower(static_cast<wint_t>(c)));
    return key;
}

bool IsAtom(LPCWSTR name) { return reinterpret_cast<std::uintptr_t>(name) < 0x10000; }

std::shared_ptr<WindowClass> FindClassLocked(LPCWSTR name) {
    auto& classes = World().classes;
    if (!name) return nullptr;
    if (IsAtom(name)) {
        auto atom = static_cast<ATOM>(reinterpret_cast<std::uintptr_t>(name));
        for (auto& [key, cls] : classes) {
            if (cls->atom == atom) return cls;
        }
        return nullptr;
    }
    auto it = classes.find(ClassKey(name));
    return it == classes.end() ? nullptr : it->second;
}

void CopyText(const std::wstring& text, LPWSTR buffer, int max_count, int* copied) {
    *copied = 0;
    if (!buffer || max_count <= 0) return;
    int count = std::min<int>(static_cast<int>(text.size()), max_count - 1);
    std::copy_n(text.data(), count, buffer);
    buffer[count] = L'\0';
    *copied = count;
}

// Destroys a window whose owned windows are already gone: WM_DESTROY to it, then its children
// (each with their own WM_DESTROY ... WM_NCDESTROY), then WM_NCDESTROY to it.
void DestroyTree(HWND hwnd, bool send_destroy) {
    std::vector<HWND> children;
    std::shared_ptr<velmora::win32::RemoteWindowBridge> bridge;
    HWND lost_capture = nullptr;
    {
        std::lock_guard lock(World().mutex);
        Window* window = FindWindowLocked(hwnd);
        if (!window || window->destroying) return;
        window->destroying = true;
        window->style &= ~WS_VISIBLE;
        auto& world = World();
        if (world.capture && IsSelfOrDescendantLocked(hwnd, world.capture)) {
            lost_capture = world.capture;
            world.capture = nullptr;
        }
        if (world.focus && IsSelfOrDescendantLocked(hwnd, world.focus)) world.focus = nullptr;
        if (world.hover && IsSelfOrDescendantLocked(hwnd, world.hover)) world.hover = nullptr;
        if (world.active == hwnd) world.active = nullptr;
        if (world.foreground == hwnd) world.foreground = nullptr;
        if (!window->parent && send_destroy) bridge = world.bridge;
    }
    if (lost_capture) SendMessageW(lost_capture, WM_CAPTURECHANGED, 0, 0);
    if (bridge) bridge->OnTopLevelWindowDestroyed(hwnd);
    if (send_destroy) SendMessageW(hwnd, WM_DESTROY, 0, 0);
    {
        std::lock_guard lock(World().mutex);
        if (Window* window = FindWindowLocked(hwnd)) children = window->children;
    }
    for (HWND child : children) DestroyTree(child, true);
    SendMessageW(hwnd, WM_NCDESTROY, 0, 0);

    std::shared_ptr<Window> gone;  // released after the lock
    {
        std::lock_guard lock(World().mutex);
        auto& windows = World().windows;
        auto it = windows.find(reinterpret_cast<std::uintptr_t>(hwnd));
        if (it == windows.end()) return;
        gone = it->second;
        if (auto* siblings = SiblingsLocked(*gone)) std::erase(*siblings, hwnd);
        windows.erase(it);
    }
    velmora::win32::detail::ForgetDropTarget(hwnd);
    if (!gone->parent && !gone->message_only) {
        if (DisplayLink* display = DisplayOfThisThread()) display->Forget(hwnd);
        DropWindowSurface(hwnd);
    }
    if (auto& queue = gone->queue) {
        std::lock_guard lock(queue->mutex);
        std::erase_if(queue->timers, [&](const Timer& timer) { return timer.hwnd == hwnd; });
        queue->needs_paint.erase(hwnd);
    }
}

void DestroyOwnedWindows(HWND owner) {
    std::vector<HWND> owned;
    const DWORD self = GetCurrentThreadId();
    {
        std::lock_guard lock(World().mutex);
        for (auto& [key, window] : World().windows) {
            if (window->owner != owner || window->destroying) continue;
            if (window->thread_id == self) {
                owned.push_back(window->handle);
            } else {
                window->owner = nullptr;  // a window of another thread outlives its owner
            }
        }
    }
    for (HWND hwnd : owned) DestroyWindow(hwnd);
}

LONG_PTR* ExtraSlotLocked(Window& window, int index) {
    if (index < 0 || index % static_cast<int>(sizeof(LONG_PTR)) != 0) return nullptr;
    auto slot = static_cast<std::size_t>(index) / sizeof(LONG_PTR);
    return slot < window.extra.size() ? &window.extra[slot] : nullptr;
}

}  // namespace

ATOM RegisterClassExW(const WNDCLASSEXW* window_class) {
    if (!window_class || !window_class->lpszClassName || IsAtom(window_class->lpszClassName) ||
        !window_class->lpfnWndProc) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    auto& world = World();
    std::lock_guard lock(world.mutex);
    auto key = ClassKey(window_class->lpszClassName);
    if (world.classes.count(key)) {
        SetLastError(ERROR_CLASS_ALREADY_EXISTS);
        return 0;
    }
    auto cls = std::make_shared<WindowClass>();
    cls->name = window_class->lpszClassName;
    cls->style = window_class->style;
    cls->proc = window_class->lpfnWndProc;
    cls->wnd_extra = std::max(0, window_class->cbWndExtra);
    cls->instance = window_class->hInstance;
    cls->cursor = window_class->hCursor;
    cls->background = window_class->hbrBackground;
    cls->atom = world.next_atom++;
    world.classes[key] = cls;
    return cls->atom;
}

ATOM RegisterClassW(const WNDCLASSW* window_class) {
    if (!window_class) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    WNDCLASSEXW ex;
    ex.style = window_class->style;
    ex.lpfnWndProc = window_class->lpfnWndProc;
    ex.cbClsExtra = window_class->cbClsExtra;
    ex.cbWndExtra = window_class->cbWndExtra;
    ex.hInstance = window_class->hInstance;
    ex.hIcon = window_class->hIcon;
    ex.hCursor = window_class->hCursor;
    ex.hbrBackground = window_class->hbrBackground;
    ex.lpszMenuName = window_class->lpszMenuName;
    ex.lpszClassName = window_class->lpszClassName;
    return RegisterClassExW(&ex);
}

BOOL UnregisterClassW(LPCWSTR class_name, HINSTANCE) {
    auto& world = World();
    std::lock_guard lock(world.mutex);
    auto cls = FindClassLocked(class_name);
    if (!cls) {
        SetLastError(ERROR_CLASS_DOES_NOT_EXIST);
        return FALSE;
    }
    for (auto& [key, window] : world.windows) {
        if (window->window_class == cls) {
            SetLastError(ERROR_CLASS_HAS_WINDOWS);
            return FALSE;
        }
    }
    world.classes.erase(ClassKey(cls->name));
    return TRUE;
}

BOOL GetClassInfoExW(HINSTANCE, LPCWSTR class_name, WNDCLASSEXW* out) {
    std::lock_guard lock(World().mutex);
    auto cls = FindClassLocked(class_name);
    if (!cls || !out) {
        SetLastError(ERROR_CLASS_DOES_NOT_EXIST);
        return FALSE;
    }
    out->style = cls->style;
    out->lpfnWndProc = cls->proc;
    out->cbWndExtra = cls->wnd_extra;
    out->hInstance = cls->instance;
    out->hCursor = cls->cursor;
    out->hbrBackground = cls->background;
    out->lpszClassName = class_name;
    return cls->atom;
}

HWND CreateWindowExW(DWORD ex_style, LPCWSTR class_name, LPCWSTR window_name, DWORD style, int x, int y, int width,
                     int height, HWND parent, HMENU menu, HINSTANCE instance, LPVOID param) {
    auto queue = CurrentQueue();
    auto window = std::make_shared<Window>();
    HWND hwnd = nullptr;
    {
        auto& world = World();
        std::lock_guard lock(world.mutex);
        auto cls = FindClassLocked(class_name);
        if (!cls) {
            SetLastError(ERROR_CANNOT_FIND_WND_CLASS);
            return nullptr;
        }
        if (parent == HWND_MESSAGE) {
            window->message_only = true;
        } else if (style & WS_CHILD) {
            if (!FindWindowLocked(parent)) {
                SetLastError(parent ? ERROR_INVALID_WINDOW_HANDLE : ERROR_TLW_WITH_WSCHILD);
                return nullptr;
            }
            window->parent = parent;
        } else if (parent && parent != DesktopHandle()) {
            window->owner = RootOfLocked(parent);
            if (!window->owner) {
                SetLastError(ERROR_INVALID_WINDOW_HANDLE);
                return nullptr;
            }
        }
        const bool top_level = !window->parent && !window->message_only;
        const bool overlapped = top_level && !(style & WS_POPUP);
        if (x == CW_USEDEFAULT) x = 0, y = overlapped ? 0 : y;
        if (width == CW_USEDEFAULT) width = overlapped ? 800 : 0, height = overlapped ? 600 : height;
        window->handle = hwnd = NewHandle();
        window->window_class = cls;
        window->proc = cls->proc;
        window->style = style & ~WS_VISIBLE;
        window->ex_style = ex_style;
        window->rect = RECT{x, y, x + std::max(0, width), y + std::max(0, height)};
        window->normal_rect = window->rect;
        window->text = window_name ? window_name : L"";
        window->id = (style & WS_CHILD) ? reinterpret_cast<LONG_PTR>(menu) : 0;
        window->instance = instance;
        window->thread_id = queue->thread_id;
        window->queue = queue;
        window->extra.assign((static_cast<std::size_t>(cls->wnd_extra) + sizeof(LONG_PTR) - 1) / sizeof(LONG_PTR), 0);
        world.windows[reinterpret_cast<std::uintptr_t>(hwnd)] = window;
        if (auto* siblings = SiblingsLocked(*window)) siblings->push_back(hwnd);
        PlaceInZOrderLocked(*window, (ex_style & WS_EX_TOPMOST) ? HWND_TOPMOST : HWND_TOP);
    }

    CREATESTRUCTW create;
    create.lpCreateParams = param;
    create.hInstance = instance;
    create.hMenu = menu;
    create.hwndParent = parent;
    create.cx = width;
    create.cy = height;
    create.x = x;
    create.y = y;
    create.style = static_cast<LONG>(style);
    create.lpszName = window_name;
    create.lpszClass = class_name;
    create.dwExStyle = ex_style;
    auto create_lparam = reinterpret_cast<LPARAM>(&create);

    if (!SendMessageW(hwnd, WM_NCCREATE, 0, create_lparam)) {
        DestroyTree(hwnd, false);
        SetLastError(ERROR_CANCELLED);
        return nullptr;
    }
    if (SendMessageW(hwnd, WM_CREATE, 0, create_lparam) == -1) {
        DestroyWindow(hwnd);
        SetLastError(ERROR_CANCELLED);
        return nullptr;
    }
    if (!IsWindow(hwnd)) return nullptr;  // the procedure destroyed its own window
    POINT origin;
    HWND created_parent = nullptr;
    bool message_only = false;
    std::shared_ptr<velmora::win32::RemoteWindowBridge> bridge;
    {
        std::lock_guard lock(World().mutex);
        Window* created = FindWindowLocked(hwnd);
        if (!created) return nullptr;
        origin = POINT{created->rect.left, created->rect.top};
        created_parent = created->parent;
        message_only = created->message_only;
        if (!created->parent) bridge = World().bridge;
    }
    if (!created_parent && !message_only && ConnectDisplay()) SyncDisplay(hwnd);
    SendMessageW(hwnd, WM_SIZE, SIZE_RESTORED, MAKELPARAM(std::max(0, width), std::max(0, height)));
    SendMessageW(hwnd, WM_MOVE, 0, MAKELPARAM(origin.x, origin.y));
    if (style & WS_VISIBLE) ShowWindow(hwnd, (style & WS_CHILD) ? SW_SHOWNA : SW_SHOW);
    if (bridge && IsWindow(hwnd)) bridge->OnTopLevelWindowCreated(hwnd);
    return IsWindow(hwnd) ? hwnd : nullptr;
}

BOOL DestroyWindow(HWND hwnd) {
    {
        std::lock_guard lock(World().mutex);
        Window* window = FindOwnWindowLocked(hwnd);
        if (!window) return FALSE;
        if (window->destroying) return TRUE;
    }
    DestroyOwnedWindows(hwnd);
    DestroyTree(hwnd, true);
    return TRUE;
}

BOOL IsWindow(HWND hwnd) {
    if (!hwnd) return FALSE;
    if (hwnd == DesktopHandle()) return TRUE;
    {
        std::lock_guard lock(World().mutex);
        if (FindWindowLocked(hwnd)) return TRUE;
    }
    auto bridge = Bridge();
    return bridge && bridge->IsRemoteWindow(hwnd) ? TRUE : FALSE;
}

LRESULT CallWindowProcW(WNDPROC proc, HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
    if (!proc) return DefWindowProcW(hwnd, message, wparam, lparam);
    return proc(hwnd, message, wparam, lparam);
}

LRESULT DefWindowProcW(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
    switch (message) {
        case WM_NCCREATE: return TRUE;
        case WM_CLOSE: DestroyWindow(hwnd); return 0;
        case WM_SETTEXT: {
            std::lock_guard lock(World().mutex);
            Window* window = FindWindowLocked(hwnd);
            if (!window) return FALSE;
            auto text = reinterpret_cast<LPCWSTR>(lparam);
            window->text = text ? text : L"";
            return TRUE;
        }
        case WM_GETTEXT: {
            std::lock_guard lock(World().mutex);
            Window* window = FindWindowLocked(hwnd);
            int copied = 0;
            if (window) CopyText(window->text, reinterpret_cast<LPWSTR>(lparam), static_cast<int>(wparam), &copied);
            return copied;
        }
        case WM_GETTEXTLENGTH: return GetWindowTextLengthW(hwnd);
        case WM_PAINT: ValidateRect(hwnd, nullptr); return 0;
        case WM_ACTIVATE: {
            if (LOWORD(wparam) == WA_INACTIVE || IsIconic(hwnd)) return 0;
            bool focus_inside;
            {
                std::lock_guard lock(World().mutex);
                focus_inside = World().focus && IsSelfOrDescendantLocked(hwnd, World().focus);
            }
            if (!focus_inside) SetFocus(hwnd);
            return 0;
        }
        case WM_SYSCOMMAND: {
            // A command chosen with the mouse carries the pointer's place on the screen; a
            // command without one starts where the pointer is now.
            POINT from{GET_X_LPARAM(lparam), GET_Y_LPARAM(lparam)};
            if (lparam == 0) GetCursorPos(&from);
            switch (wparam & 0xFFF0) {
                case SC_CLOSE: SendMessageW(hwnd, WM_CLOSE, 0, 0); break;
                case SC_MINIMIZE: ShowWindow(hwnd, SW_MINIMIZE); break;
                case SC_MAXIMIZE: ShowWindow(hwnd, SW_MAXIMIZE); break;
                case SC_RESTORE: ShowWindow(hwnd, SW_RESTORE); break;
                case SC_MOVE:
                    // A press on a caption: the desktop moves the window until the button is released.
                    if (GetAncestor(hwnd, GA_ROOT) == hwnd && GetKeyState(VK_LBUTTON) < 0) {
                        if (DisplayLink* display = DisplayOfThisThread()) display->BeginMoveDrag(hwnd, from);
                    }
                    break;
                case SC_SIZE: {
                    // A press on a border: the desktop resizes the window by that edge until the release.
                    const WPARAM edge = wparam & 0x000F;
                    if (edge >= WMSZ_LEFT && edge <= WMSZ_BOTTOMRIGHT && GetAncestor(hwnd, GA_ROOT) == hwnd &&
                        GetKeyState(VK_LBUTTON) < 0) {
                        if (DisplayLink* display = DisplayOfThisThread()) display->BeginResizeDrag(hwnd, edge, from);
                    }
                    break;
                }
            }
            return 0;
        }
        case WM_SETCURSOR:
        case WM_MOUSEWHEEL:
        case WM_MOUSEHWHEEL: {
            // Children let their parent decide first (cursor) or pass unhandled wheel turns up.
            HWND parent = nullptr;
            HCURSOR class_cursor = nullptr;
            {
                std::lock_guard lock(World().mutex);
                if (Window* window = FindWindowLocked(hwnd)) {
                    parent = window->parent;
                    class_cursor = window->window_class->cursor;
                }
            }
            if (parent && SendMessageW(parent, message, wparam, lparam)) return TRUE;
            // Over the client area the class's cursor is shown when the class has one.
            if (message == WM_SETCURSOR && LOWORD(lparam) == HTCLIENT && class_cursor) {
                SetCursor(class_cursor);
                return TRUE;
            }
            return 0;
        }
        default: return 0;
    }
}

LONG_PTR GetWindowLongPtrW(HWND hwnd, int index) {
    std::lock_guard lock(World().mutex);
    Window* window = FindWindowLocked(hwnd);
    if (!window) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return 0;
    }
    switch (index) {
        case GWLP_WNDPROC: return reinterpret_cast<LONG_PTR>(window->proc);
        case GWLP_USERDATA: return window->user_data;
        case GWL_STYLE: return static_cast<LONG_PTR>(window->style);
        case GWL_EXSTYLE: return static_cast<LONG_PTR>(window->ex_style);
        case GWLP_ID: return window->id;
        case GWLP_HINSTANCE: return reinterpret_cast<LONG_PTR>(window->instance);
        case GWLP_HWNDPARENT: return reinterpret_cast<LONG_PTR>(window->parent ? window->parent : window->owner);
    }
    if (LONG_PTR* slot = ExtraSlotLocked(*window, index)) return *slot;
    SetLastError(ERROR_INVALID_INDEX);
    return 0;
}

namespace {

LONG_PTR StoreWindowLong(HWND hwnd, int index, LONG_PTR value) {
    std::lock_guard lock(World().mutex);
    Window* window = FindWindowLocked(hwnd);
    if (!window) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return 0;
    }
    LONG_PTR previous = 0;
    switch (index) {
        case GWLP_WNDPROC:
            previous = reinterpret_cast<LONG_PTR>(window->proc);
            window->proc = reinterpret_cast<WNDPROC>(value);
            break;
        case GWLP_USERDATA: previous = std::exchange(window->user_data, value); break;
        case GWL_STYLE:
            previous = static_cast<LONG_PTR>(std::exchange(window->style, static_cast<DWORD>(value)));
            break;
        case GWL_EXSTYLE:
            previous = static_cast<LONG_PTR>(std::exchange(window->ex_style, static_cast<DWORD>(value)));
            break;
        case GWLP_ID: previous = std::exchange(window->id, value); break;
        case GWLP_HINSTANCE:
            previous = reinterpret_cast<LONG_PTR>(std::exchange(window->instance, reinterpret_cast<HINSTANCE>(value)));
            break;
        case GWLP_HWNDPARENT:
            if (window->parent) {
                SetLastError(ERROR_INVALID_PARAMETER);
                return 0;
            }
            previous =
                reinterpret_cast<LONG_PTR>(std::exchange(window->owner, RootOfLocked(reinterpret_cast<HWND>(value))));
            break;
        default:
            if (LONG_PTR* slot = ExtraSlotLocked(*window, index)) {
                previous = std::exchange(*slot, value);
                break;
            }
            SetLastError(ERROR_INVALID_INDEX);
            return 0;
    }
    SetLastError(ERROR_SUCCESS);
    return previous;
}

}  // namespace

LONG_PTR SetWindowLongPtrW(HWND hwnd, int index, LONG_PTR value) {
    const LONG_PTR previous = StoreWindowLong(hwnd, index, value);
    if (index == GWL_STYLE || index == GWL_EXSTYLE || index == GWLP_HWNDPARENT) SyncDisplay(hwnd);
    return previous;
}

LONG GetWindowLongW(HWND hwnd, int index) { return static_cast<LONG>(GetWindowLongPtrW(hwnd, index)); }

LONG SetWindowLongW(HWND hwnd, int index, LONG value) {
    return static_cast<LONG>(SetWindowLongPtrW(hwnd, index, value));
}

int GetWindowTextW(HWND hwnd, LPWSTR buffer, int max_count) {
    if (!buffer || max_count <= 0) return 0;
    buffer[0] = L'\0';
    WNDPROC proc;
    DWORD thread_id;
    if (!ProcedureOf(hwnd, &proc, &thread_id)) return 0;
    // Windows of other threads answer from the stored text so that no caller blocks on them.
    if (thread_id == GetCurrentThreadId()) {
        return static_cast<int>(
            SendMessageW(hwnd, WM_GETTEXT, static_cast<WPARAM>(max_count), reinterpret_cast<LPARAM>(buffer)));
    }
    std::lock_guard lock(World().mutex);
    Window* window = FindWindowLocked(hwnd);
    int copied = 0;
    if (window) CopyText(window->text, buffer, max_count, &copied);
    return copied;
}

int GetWindowTextLengthW(HWND hwnd) {
    std::lock_guard lock(World().mutex);
    Window* window = FindWindowLocked(hwnd);
    if (!window) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return 0;
    }
    return static_cast<int>(window->text.size());
}

BOOL SetWindowTextW(HWND hwnd, LPCWSTR text) {
    if (!IsWindow(hwnd)) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    const bool set = SendMessageW(hwnd, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text));
    SyncDisplay(hwnd);
    return set ? TRUE : FALSE;
}

int GetClassNameW(HWND hwnd, LPWSTR buffer, int max_count) {
    std::lock_guard lock(World().mutex);
    Window* window = FindWindowLocked(hwnd);
    if (!window) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return 0;
    }
    int copied = 0;
    CopyText(window->window_class->name, buffer, max_count, &copied);
    return copied;
}

DWORD GetWindowThreadProcessId(HWND hwnd, DWORD* process_id) {
    {
        std::lock_guard lock(World().mutex);
        if (Window* window = FindWindowLocked(hwnd)) {
            if (process_id) *process_id = GetCurrentProcessId();
            return window->thread_id;
        }
    }
    auto bridge = Bridge();
    if (bridge && bridge->IsRemoteWindow(hwnd)) {
        if (process_id) *process_id = bridge->RemoteProcessId(hwnd);
        return 1;  // the remote thread's id is not known here; non-zero means the window exists
    }
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return 0;
}

HWND GetDesktopWindow() { return DesktopHandle(); }

HWND GetParent(HWND hwnd) {
    std::lock_guard lock(World().mutex);
    Window* window = FindWindowLocked(hwnd);
    if (!window) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return nullptr;
    }
    if (window->parent) return window->parent;
    return (window->style & WS_POPUP) ? window->owner : nullptr;
}

HWND SetParent(HWND child, HWND new_parent) {
    std::lock_guard lock(World().mutex);
    Window* window = FindWindowLocked(child);
    const bool to_message = new_parent == HWND_MESSAGE;
    const bool to_top = !new_parent || new_parent == DesktopHandle();
    if (!window || (!to_message && !to_top && !FindWindowLocked(new_parent))) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return nullptr;
    }
    if (!to_message && !to_top && IsSelfOrDescendantLocked(child, new_parent)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    HWND previous = window->parent ? window->parent : DesktopHandle();
    if (auto* siblings = SiblingsLocked(*window)) std::erase(*siblings, child);
    window->parent = (to_message || to_top) ? nullptr : new_parent;
    window->message_only = to_message;
    if (auto* siblings = SiblingsLocked(*window)) siblings->push_back(child);
    PlaceInZOrderLocked(*window, HWND_TOP);
    return previous;
}

HWND GetAncestor(HWND hwnd, UINT flags) {
    std::lock_guard lock(World().mutex);
    Window* window = FindWindowLocked(hwnd);
    if (!window) return nullptr;
    switch (flags) {
        case GA_PARENT: return window->parent ? window->parent : DesktopHandle();
        case GA_ROOT: return RootOfLocked(hwnd);
        case GA_ROOTOWNER: {
            HWND root = RootOfLocked(hwnd);
            for (Window* w = FindWindowLocked(root); w && w->owner; w = FindWindowLocked(w->owner)) root = w->owner;
            return root;
        }
    }
    return nullptr;
}

HWND GetWindow(HWND hwnd, UINT relation) {
    std::lock_guard lock(World().mutex);
    Window* window = FindWindowLocked(hwnd);
    if (!window) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return nullptr;
    }
    if (relation == GW_OWNER) return window->owner;
    if (relation == GW_CHILD) return window->children.empty() ? nullptr : window->children.front();
    auto* siblings = SiblingsLocked(*window);
    if (!siblings || siblings->empty()) return nullptr;
    auto it = std::find(siblings->begin(), siblings->end(), hwnd);
    switch (relation) {
        case GW_HWNDFIRST: return siblings->front();
        case GW_HWNDLAST: return siblings->back();
        case GW_HWNDNEXT: return (it == siblings->end() || it + 1 == siblings->end()) ? nullptr : *(it + 1);
        case GW_HWNDPREV: return (it == siblings->end() || it == siblings->begin()) ? nullptr : *(it - 1);
    }
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
}

BOOL IsChild(HWND parent, HWND hwnd) {
    std::lock_guard lock(World().mutex);
    Window* window = FindWindowLocked(hwnd);
    return window && window->parent && IsSelfOrDescendantLocked(parent, window->parent) ? TRUE : FALSE;
}

HWND FindWindowExW(HWND parent, HWND child_after, LPCWSTR class_name, LPCWSTR window_name) {
    {
        auto& world = World();
        std::lock_guard lock(world.mutex);
        std::vector<HWND>* candidates = nullptr;
        if (!parent || parent == DesktopHandle()) {
            candidates = &world.top_levels;
        } else if (parent == HWND_MESSAGE) {
            candidates = &world.message_only;
        } else if (Window* window = FindWindowLocked(parent)) {
            candidates = &window->children;
        } else {
            SetLastError(ERROR_INVALID_WINDOW_HANDLE);
            return nullptr;
        }
        auto cls = class_name ? FindClassLocked(class_name) : nullptr;
        auto it = (class_name && !cls) ? candidates->end() : candidates->begin();
        if (child_after && it != candidates->end()) {
            it = std::find(candidates->begin(), candidates->end(), child_after);
            if (it != candidates->end()) ++it;
        }
        for (; it != candidates->end(); ++it) {
            Window* window = FindWindowLocked(*it);
            if (!window || window->destroying) continue;
            if (class_name && window->window_class != cls) continue;
            if (window_name && window->text != window_name) continue;
            return window->handle;
        }
    }
    if (!child_after && (!parent || parent == HWND_MESSAGE || parent == DesktopHandle())) {
        if (auto bridge = Bridge()) return bridge->FindRemoteWindow(parent, class_name, window_name);
    }
    return nullptr;
}

HWND FindWindowW(LPCWSTR class_name, LPCWSTR window_name) {
    return FindWindowExW(nullptr, nullptr, class_name, window_name);
}

BOOL EnumWindows(WNDENUMPROC callback, LPARAM lparam) {
    std::vector<HWND> windows;
    {
        std::lock_guard lock(World().mutex);
        windows = World().top_levels;
    }
    for (HWND hwnd : windows) {
        if (IsWindow(hwnd) && !callback(hwnd, lparam)) return FALSE;
    }
    return TRUE;
}

BOOL EnumChildWindows(HWND parent, WNDENUMPROC callback, LPARAM lparam) {
    std::vector<HWND> descendants;
    {
        std::lock_guard lock(World().mutex);
        std::vector<HWND> pending{parent};
        while (!pending.empty()) {
            Window* window = FindWindowLocked(pending.back());
            pending.pop_back();
            if (!window) continue;
            for (auto it = window->children.rbegin(); it != window->children.rend(); ++it) pending.push_back(*it);
            if (window->handle != parent) descendants.push_back(window->handle);
        }
    }
    for (HWND hwnd : descendants) {
        if (IsWindow(hwnd) && !callback(hwnd, lparam)) return FALSE;
    }
    return TRUE;
}

BOOL SetLayeredWindowAttributes(HWND hwnd, COLORREF key, BYTE alpha, DWORD flags) {
    {
        std::lock_guard lock(World().mutex);
        Window* window = FindWindowLocked(hwnd);
        if (!window || !(window->ex_style & WS_EX_LAYERED)) {
            SetLastError(window ? ERROR_INVALID_PARAMETER : ERROR_INVALID_WINDOW_HANDLE);
            return FALSE;
        }
        window->layered_key = key;
        window->layered_alpha = (flags & LWA_ALPHA) ? alpha : 255;
        window->layered_flags = flags;
    }
    SyncDisplay(hwnd);
    return TRUE;
}

BOOL GetLayeredWindowAttributes(HWND hwnd, COLORREF* key, BYTE* alpha, DWORD* flags) {
    std::lock_guard lock(World().mutex);
    Window* window = FindWindowLocked(hwnd);
    if (!window || !(window->ex_style & WS_EX_LAYERED)) {
        SetLastError(window ? ERROR_INVALID_PARAMETER : ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    if (key) *key = window->layered_key;
    if (alpha) *alpha = window->layered_alpha;
    if (flags) *flags = window->layered_flags;
    return TRUE;
}
