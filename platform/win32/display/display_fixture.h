#pragma once
// Shared by the display tests: a real desktop window whose procedure records its messages and
// paints a colour, and pumping until something has happened on the desktop.

#include <cairo.h>

#include <chrono>
#include <functional>
#include <optional>
#include <vector>

#include "platform/win32/display.h"
#include "platform/win32/paint.h"
#include "platform/win32/test_window.h"
#include "testing/x_desktop.h"

namespace velmora::win32::testing {

// Pumps the calling thread's messages until `done` holds or twenty seconds have passed, which
// only a broken back end needs: the desktop answers within milliseconds, or seconds on a loaded machine.
inline bool PumpUntil(const std::function<bool()>& done) {
    const UINT_PTR tick = SetTimer(nullptr, 0, 20, nullptr);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    MSG msg;
    while (!done() && std::chrono::steady_clock::now() < deadline) {
        if (!GetMessageW(&msg, nullptr, 0, 0)) {
            PostQuitMessage(static_cast<int>(msg.wParam));
            break;
        }
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
    KillTimer(nullptr, tick);
    return done();
}

struct Recorded {
    UINT message;
    WPARAM wparam;
    LPARAM lparam;
};

// A window that paints itself in one colour (ARGB, not premultiplied) unless given another
// painter, and records what it receives.
class DesktopWindow {
public:
    DesktopWindow(DWORD ex_style, DWORD style, RECT rect, std::uint32_t colour, HWND parent = nullptr) {
        painter = SolidPainter(colour);
        procedure_ = [this](HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) -> LRESULT {
            if (message != WM_TIMER) messages.push_back({message, wparam, lparam});
            if (message == WM_PAINT) {
                PAINTSTRUCT paint;
                BeginPaint(hwnd, &paint);
                painter(CairoOfWindowDC(paint.hdc));
                EndPaint(hwnd, &paint);
                return 0;
            }
            if (handler) {
                if (auto result = handler(hwnd, message, wparam, lparam)) return *result;
            }
            return DefWindowProcW(hwnd, message, wparam, lparam);
        };
        hwnd = CreateWindowExW(ex_style, TestWindowClass(), L"display test", style, rect.left, rect.top,
                               rect.right - rect.left, rect.bottom - rect.top, parent, nullptr, nullptr, &procedure_);
    }
    ~DesktopWindow() {
        if (IsWindow(hwnd)) DestroyWindow(hwnd);
    }

    // Paints everything it may in one colour (ARGB, not premultiplied).
    static std::function<void(cairo_t*)> SolidPainter(std::uint32_t colour) {
        return [colour](cairo_t* cr) {
            cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
            cairo_set_source_rgba(cr, ((colour >> 16) & 0xFF) / 255.0, ((colour >> 8) & 0xFF) / 255.0,
                                  (colour & 0xFF) / 255.0, (colour >> 24) / 255.0);
            cairo_paint(cr);
        };
    }

    unsigned long xid() const { return NativeWindowId(hwnd); }
    bool Received(UINT message) const {
        for (const auto& m : messages) {
            if (m.message == message) return true;
        }
        return false;
    }
    const Recorded* Last(UINT message) const {
        for (auto it = messages.rbegin(); it != messages.rend(); ++it) {
            if (it->message == message) return &*it;
        }
        return nullptr;
    }

    HWND hwnd = nullptr;
    std::vector<Recorded> messages;
    std::function<std::optional<LRESULT>(HWND, UINT, WPARAM, LPARAM)> handler;
    std::function<void(cairo_t*)> painter;

private:
    Procedure procedure_;
};

}  // namespace velmora::win32::testing
