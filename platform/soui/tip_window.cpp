/*
 * Runs a tooltip popup for one host window, paced by a show timer and a hide timer on the popup
 * itself. The host's mouse messages reach TrackMouse(), where moves restart the wait and clicks or
 * leaving end it, while SetTip() supplies the text and the element's rectangle. When the wait is
 * over Proc() calls Show(), which measures, places and reveals the popup and starts the hide
 * timer. Text, rectangle and last pointer position are shared by all these steps, and `hwnd_`
 * turns null once the window is destroyed, so it is checked before use.
 */
#include "platform/soui/tip_window.h"

#include <cairo.h>

#include <algorithm>

#include "platform/soui/render_target.h"
#include "platform/soui/text_format.h"
#include "platform/win32/monitor.h"
#include "platform/win32/paint.h"
#include "platform/win32/timer.h"
#include "platform/win32/window.h"

namespace SOUI {
namespace {

constexpr UINT_PTR kShowTimer = 1;
constexpr UINT_PTR kHideTimer = 2;
constexpr COLORREF kBackground = RGBA(0xFF, 0xFF, 0xFF, 0xFF);
constexpr COLORREF kFrame = RGBA(0x99, 0x99, 0x99, 0xFF);
constexpr COLORREF kTextColour = RGBA(0x00, 0x00, 0x00, 0xFF);
constexpr wchar_t kClassName[] = L"VelmoraTipWnd";

LPCWSTR TipClass(WNDPROC proc) {
    // The static runs the registration once per process; `proc` is ignored on later calls.
    static const bool registered = [proc] {
        WNDCLASSEXW window_class;
        window_class.lpfnWndProc = proc;
        window_class.lpszClassName = kClassName;
        return RegisterClassExW(&window_class) != 0;
    }();
    (void)registered;
    return kClassName;
}

// The text's extent in the kit's default font, wrapped at `width` pixels.
CSize MeasureTip(const std::wstring& text, int width, int scale) {
    // Nothing is drawn: the single pixel is there only because measuring needs a cairo context.
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 1, 1);
    cairo_t* cr = cairo_create(surface);
    CSize size;
    {
        // The inner block ends the render target before the context it draws on is destroyed.
        SRenderTarget rt(cr);
        rt.SelectFont(SApplication::Get().GetDefaultFont(), scale);
        size = rt.MeasureText(text, DT_WORDBREAK, width);
    }
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
    return size;
}

}  // namespace

STipWnd::STipWnd(HWND host) : host_(host) {
    hwnd_ = CreateWindowExW(WS_EX_TOOLWINDOW | WS_EX_TOPMOST | WS_EX_NOACTIVATE, TipClass(&STipWnd::Proc), L"",
                            WS_POPUP, 0, 0, 0, 0, nullptr, nullptr, nullptr, this);
}

STipWnd::~STipWnd() {
    if (IsWindow(hwnd_)) ::DestroyWindow(hwnd_);
}

LRESULT STipWnd::Proc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
    // `this` arrives as the creation parameter and is stored with the window for later messages.
    // Messages that come before it get default handling. `hwnd_` is not yet set here, as
    // CreateWindowExW has not returned.
    if (message == WM_NCCREATE) {
        const auto* create = reinterpret_cast<const CREATESTRUCTW*>(lparam);
        SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
    }
    auto* tip = reinterpret_cast<STipWnd*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    if (!tip) return DefWindowProcW(hwnd, message, wparam, lparam);
    switch (message) {
        case WM_TIMER:
            if (wparam == kShowTimer) {
                // Window timers repeat until killed; this makes the show timer fire once.
                KillTimer(hwnd, kShowTimer);
                tip->Show();
            } else if (wparam == kHideTimer) {
                tip->Hide();
            }
            return 0;
        case WM_PAINT: tip->Paint(); return 0;
        case WM_CLOSE: return 0;  // only its host ends it
        // The last message of the window: dropping both links keeps the destructor and later calls
        // from using a dead handle.
        case WM_NCDESTROY:
            SetWindowLongPtrW(hwnd, GWLP_USERDATA, 0);
            tip->hwnd_ = nullptr;
            break;
        default: break;
    }
    return DefWindowProcW(hwnd, message, wparam, lparam);
}

BOOL STipWnd::PreTranslateMessage(MSG* msg) {
    if (hwnd_ && msg->hwnd == host_) TrackMouse(msg);
    return FALSE;
}

void STipWnd::SetTip(const TipId& id, const CRect& rect, const std::wstring& text, int scale) {
    // Compared before `id_` is overwritten. Only a change of element starts the wait here, because
    // TrackMouse() saw the same move first, perhaps with no text yet. For the same element,
    // further moves restart the wait.
    const bool other = id != id_;
    id_ = id;
    rect_ = rect;
    text_ = text;
    scale_ = scale;
    if (IsShown()) {
        Show();
    } else if (other && hwnd_ && !text_.empty()) {
        // The host sets the tip while handling the move that reached the element.
        SetTimer(hwnd_, kShowTimer, kShowDelayMs, nullptr);
    }
}

void STipWnd::DropTip() {
    // With the id reset, returning to the same element counts as a change and starts the wait
    // again.
    id_ = TipId{};
    Hide();
}

void STipWnd::TrackMouse(MSG* msg) {
    switch (msg->message) {
        case WM_MOUSEMOVE: {
            const POINT point{GET_X_LPARAM(msg->lParam), GET_Y_LPARAM(msg->lParam)};
            // An empty rectangle sets no bounds. Leaving a real one clears the text, so what
            // follows just records the pointer and returns; Show() needs that position if SetTip()
            // starts the wait for the next element.
            if (!rect_.IsRectEmpty() && !rect_.PtInRect(point)) {
                Hide();
            } else if (IsShown()) {
                return;  // a shown tip stays where it appeared
            }
            pointer_ = point;
            // Kept in screen coordinates for placing the popup: with the client area at (100,
            // 100), a move to (52, 41) is stored as (152, 141).
            ClientToScreen(msg->hwnd, &pointer_);
            if (text_.empty() || !hwnd_) return;
            // Every move starts the wait again: the tip shows once the pointer rests.
            SetTimer(hwnd_, kShowTimer, kShowDelayMs, nullptr);
            return;
        }
        case WM_LBUTTONDOWN:
        case WM_LBUTTONUP:
        case WM_RBUTTONDOWN:
        case WM_RBUTTONUP:
        case WM_MBUTTONDOWN:
        case WM_MBUTTONUP:
        case WM_MOUSEWHEEL:
        case WM_MOUSELEAVE: Hide(); return;
        default: return;
    }
}

bool STipWnd::IsShown() const { return hwnd_ && IsWindowVisible(hwnd_); }

void STipWnd::Show() {
    if (text_.empty() || !hwnd_) return;
    // Padding plus one pixel for the frame: 5 at scale 100, 7 at 150. Paint() must use the same
    // inset, or the text would not fit the size measured here.
    const int inset = Dp(kPadding) + 1;
    const CSize text = MeasureTip(text_, Dp(kMaxTextWidth), scale_);
    const int width = text.cx + 2 * inset;
    const int height = text.cy + 2 * inset;
    MONITORINFO monitor;
    GetMonitorInfoW(MonitorFromPoint(pointer_, MONITOR_DEFAULTTONEAREST), &monitor);
    // The whole monitor, not its work area, so a tip may cover the taskbar.
    const RECT& screen = monitor.rcMonitor;
    int x = pointer_.x;
    int y = pointer_.y + Dp(kBelowPointer);
    // Near the bottom the tip goes above the pointer rather than under it.
    if (y + height > screen.bottom) y = pointer_.y - height;
    // The lower bound is applied last, so a tip larger than the monitor still shows its top left
    // corner. On a monitor 800 wide, a tip 610 wide with the pointer at 790 starts at 190.
    x = std::max<int>(screen.left, std::min<int>(x, screen.right - width));
    y = std::max<int>(screen.top, std::min<int>(y, screen.bottom - height));
    SetWindowPos(hwnd_, HWND_TOPMOST, x, y, width, height, SWP_NOACTIVATE | SWP_SHOWWINDOW | SWP_NOOWNERZORDER);
    // Repaints even when the size and place are unchanged but the text is new.
    InvalidateRect(hwnd_, nullptr, FALSE);
    // Setting a running timer restarts it, so a tip shown again gets its full time.
    SetTimer(hwnd_, kHideTimer, kAutoHideMs, nullptr);
}

void STipWnd::Hide() {
    // Clearing the text keeps further moves from bringing the tip back until SetTip() gives one
    // again.
    rect_ = CRect();
    text_.clear();
    if (!hwnd_) return;
    // Also cancels a wait still under way, so a click before the tip appears prevents it.
    KillTimer(hwnd_, kShowTimer);
    KillTimer(hwnd_, kHideTimer);
    if (IsWindowVisible(hwnd_)) ShowWindow(hwnd_, SW_HIDE);
}

void STipWnd::Paint() {
    PAINTSTRUCT paint;
    HDC dc = BeginPaint(hwnd_, &paint);
    if (cairo_t* cr = velmora::win32::CairoOfWindowDC(dc)) {
        RECT client;
        GetClientRect(hwnd_, &client);
        const CRect all(client);
        SRenderTarget rt(cr);
        rt.FillSolidRect(all, kBackground);
        rt.DrawRectangle(all, kFrame);
        CRect inside = all;
        const int inset = Dp(kPadding) + 1;
        // Leaves the text the width Show() measured, so its lines break in the same places.
        inside.DeflateRect(RECT{inset, inset, inset, inset});
        rt.SelectFont(SApplication::Get().GetDefaultFont(), scale_);
        rt.DrawText(text_, inside, DT_WORDBREAK, kTextColour);
    }
    // Runs even when there is no cairo context, since each BeginPaint needs its EndPaint.
    EndPaint(hwnd_, &paint);
}

}  // namespace SOUI
