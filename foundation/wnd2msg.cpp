/*
 * Wraps a message-only window in an object and routes what it receives. CreateMessageWindow hands
 * the object's pointer over in the creation data, and WindowProc stores it in the window and reads
 * it back for later messages. A message goes to ProcessWindowMessage first, then to the
 * main-thread dispatcher if it is a task message, and otherwise through ForwardToListeners and on
 * to DefWindowProcW.
 */
#include "foundation/wnd2msg.h"

#include <algorithm>

#include "foundation/main_thread_dispatcher.h"
#include "platform/win32/window.h"

namespace {

constexpr const wchar_t* kClassName = L"VelmoraWnd2Msg";

LPCWSTR WindowClass(WNDPROC procedure) {
    // The static initialiser runs once, so the class is registered on the first call and later
    // calls only return its name.
    static const ATOM atom = [procedure] {
        WNDCLASSEXW windowClass;
        windowClass.lpfnWndProc = procedure;
        windowClass.lpszClassName = kClassName;
        return RegisterClassExW(&windowClass);
    }();
    (void)atom;
    return kClassName;
}

}  // namespace

SWnd2Msg::~SWnd2Msg() { DestroyMessageWindow(); }

HWND SWnd2Msg::CreateMessageWindow(const std::wstring& name) {
    if (hwnd_) return hwnd_;
    hwnd_ = CreateWindowExW(0, WindowClass(&SWnd2Msg::WindowProc), name.c_str(), WS_POPUP, 0, 0, 0, 0, HWND_MESSAGE,
                            nullptr, nullptr, this);
    return hwnd_;
}

void SWnd2Msg::DestroyMessageWindow() {
    if (hwnd_ && IsWindow(hwnd_)) DestroyWindow(hwnd_);
    hwnd_ = nullptr;
}

void SWnd2Msg::AddListener(IWnd2MsgListener* handler) {
    if (!handler) return;
    listeners_.push_back(handler);
    handler->OnInit();
}

void SWnd2Msg::RemoveListener(IWnd2MsgListener* handler) {
    // Takes out one entry, so a handler added twice stays in the list once more.
    const auto it = std::find(listeners_.begin(), listeners_.end(), handler);
    if (it != listeners_.end()) listeners_.erase(it);
}

BOOL SWnd2Msg::ProcessWindowMessage(HWND, UINT, WPARAM, LPARAM, LRESULT&) { return FALSE; }

LRESULT SWnd2Msg::WindowProc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
    if (message == WM_NCCREATE) {
        const auto* create = reinterpret_cast<const CREATESTRUCTW*>(lparam);
        SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
    }
    auto* window = reinterpret_cast<SWnd2Msg*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    // The pointer was read just above, so the object still sees this last message; after it the
    // window no longer leads to the object.
    if (message == WM_NCDESTROY) SetWindowLongPtrW(hwnd, GWLP_USERDATA, 0);
    LRESULT result = 0;
    if (window && window->ProcessWindowMessage(hwnd, message, wparam, lparam, result)) return result;
    // 31027 lies above WM_USER, so without the return below the task message would go on to the
    // listeners as well.
    if (window && message == WM_MAIN_THREAD_TASK) {
        MainThreadDispatcher::Instance().RunMainThreadTask(hwnd, message, wparam, lparam);
        return 0;
    }
    if (window) window->ForwardToListeners(message, wparam, lparam);
    return DefWindowProcW(hwnd, message, wparam, lparam);
}

void SWnd2Msg::ForwardToListeners(UINT message, WPARAM wparam, LPARAM lparam) {
    if (message != WM_COPYDATA && message != WM_COMMAND && message != WM_TIMER && message < WM_USER) return;
    // A copy: a listener may remove itself while it handles the message.
    const std::vector<IWnd2MsgListener*> listeners = listeners_;
    // A listener added during this loop first hears the next message.
    for (IWnd2MsgListener* listener : listeners) {
        if (message >= WM_USER) {
            listener->OnMessage(message, wparam, lparam);
        } else if (message == WM_TIMER) {
            listener->OnTimer(wparam);
        } else if (message == WM_COMMAND) {
            listener->OnCommand(HIWORD(wparam), LOWORD(wparam), reinterpret_cast<HWND>(lparam));
        } else {
            listener->OnCopyData(wparam, lparam);
        }
    }
}
