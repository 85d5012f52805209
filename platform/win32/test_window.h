#pragma once
// Test helpers: windows whose procedure is a lambda, and pumping what is queued.

#include <functional>

#include "platform/win32/win32.h"

namespace velmora::win32::testing {

// Return DefWindowProcW(...) for messages the test does not handle.
using Procedure = std::function<LRESULT(HWND, UINT, WPARAM, LPARAM)>;

inline LRESULT TestWindowProc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
    if (message == WM_NCCREATE) {
        auto* create = reinterpret_cast<CREATESTRUCTW*>(lparam);
        SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
    }
    auto* procedure = reinterpret_cast<Procedure*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    return procedure && *procedure ? (*procedure)(hwnd, message, wparam, lparam)
                                   : DefWindowProcW(hwnd, message, wparam, lparam);
}

inline LPCWSTR TestWindowClass() {
    static const ATOM atom = [] {
        WNDCLASSEXW window_class;
        window_class.style = CS_DBLCLKS;
        window_class.lpfnWndProc = TestWindowProc;
        window_class.cbWndExtra = 2 * sizeof(LONG_PTR);
        window_class.lpszClassName = L"VelmoraTestWindow";
        return RegisterClassExW(&window_class);
    }();
    (void)atom;
    return L"VelmoraTestWindow";
}

// The procedure must outlive the window.
inline HWND CreateTestWindow(Procedure* procedure, DWORD style = WS_OVERLAPPEDWINDOW, HWND parent = nullptr,
                             RECT rect = RECT{0, 0, 200, 100}, LPCWSTR title = L"test") {
    return CreateWindowExW(0, TestWindowClass(), title, style, rect.left, rect.top, rect.right - rect.left,
                           rect.bottom - rect.top, parent, nullptr, nullptr, procedure);
}

// Dispatches everything the calling thread can take without waiting; returns how many.
inline int PumpPending() {
    int count = 0;
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        if (msg.message == WM_QUIT) {
            PostQuitMessage(static_cast<int>(msg.wParam));
            break;
        }
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
        ++count;
    }
    return count;
}

}  // namespace velmora::win32::testing
