/*
 * Turns mouse messages and two timers into a tip that appears and goes away. SetTip stores the
 * text and the element's rectangle, a mouse move places the hidden window and starts the show
 * timer, and that timer's message calls ShowTip, which measures the text, fits the window on the
 * monitor and shows it. HideTip also forgets the text and the rectangle, so SetTip has to come
 * again before the next tip.
 */
#include "ui/framework/tooltip_popup.h"

#include <algorithm>
#include <string>

#include "platform/win32/message_loop.h"
#include "platform/win32/monitor.h"
#include "platform/win32/timer.h"
#include "platform/win32/window.h"
#include "ui/helpers/window_helpers.h"

namespace SOUI {

STooltipCmn::STooltipCmn(HWND host) : SDlgBaseWnd(L"LAYOUTGLOBAL:dlg_tooltip"), host_(host) {
    Framework().SetReplaceTooltip(false);
}

bool STooltipCmn::CreatePopup() {
    if (!Create(nullptr, WS_POPUP | WS_CLIPCHILDREN | 3, WS_EX_NOACTIVATE | WS_EX_TOOLWINDOW | WS_EX_TOPMOST, 0, 0, 0,
                0)) {
        return false;
    }
    // Sent by hand, because its handler looks up the text window, without which ShowTip returns
    // early.
    SendMessageW(GetHwnd(), WM_INITDIALOG, 0, 0);
    ShowWindow(SW_HIDE);
    return true;
}

BOOL STooltipCmn::PreTranslateMessage(MSG* msg) {
    // Coordinates of other windows mean nothing over this host's elements.
    if (GetHwnd() && msg->hwnd == host_) TrackMouse(msg);
    return FALSE;
}

void STooltipCmn::SetTip(const TipId& id, const CRect& rect, const std::wstring& text, int) {
    id_ = id;
    rect_ = rect;
    text_ = text;
    // A tip already on screen is measured and placed again at once; otherwise the text waits for
    // the show timer.
    if (GetHwnd() && IsWindowVisible(GetHwnd())) ShowTip();
}

void STooltipCmn::DropTip() {
    id_ = TipId{};
    HideTip();
}

void STooltipCmn::TrackMouse(MSG* msg) {
    switch (msg->message) {
        case WM_MOUSEMOVE: {
            POINT point{GET_X_LPARAM(msg->lParam), GET_Y_LPARAM(msg->lParam)};
            // Without a usable rectangle the tip has no bounds, so no move counts as leaving it.
            const bool no_rect = rect_ == CRect() || rect_.Height() == 0;
            if (!no_rect && !rect_.PtInRect(point)) {
                HideTip();
                ::KillTimer(GetHwnd(), kHideTimer);
                return;
            }
            // A move past this line restarts the show timer, so it runs out only once the mouse
            // rests. A tip on screen does not follow the mouse.
            if (IsWindowVisible(GetHwnd()) || text_.empty()) return;
            ::KillTimer(GetHwnd(), kShowTimer);
            ::SetTimer(GetHwnd(), kShowTimer, kShowDelayMs, nullptr);
            ClientToScreen(msg->hwnd, &point);
            // The window is moved while hidden, and ShowTip reads this position back. With the
            // host's client area at (100, 100), a move to (10, 20) gives (110, 144).
            SetWindowPos(GetHwnd(), nullptr, point.x, point.y + kCursorGap, 0, 0,
                         SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOSENDCHANGING);
            return;
        }
        case WM_LBUTTONDBLCLK:
        case WM_RBUTTONDBLCLK: return;
        case WM_LBUTTONDOWN:
        case WM_LBUTTONUP:
        case WM_RBUTTONDOWN:
        case WM_RBUTTONUP:
        case WM_MBUTTONDOWN:
        case WM_MBUTTONUP:
            HideTip();
            ::KillTimer(GetHwnd(), kHideTimer);
            return;
        default: return;
    }
}

void STooltipCmn::ShowTip() {
    if (text_.empty() || !text_window_) return;
    text_window_->SetWindowText(text_);
    // Long texts wrap at the widest a tip may be.
    text_window_->SetAttribute(L"width", L"-1");
    const int screen_height = GetSystemMetrics(SM_CYSCREEN);
    CSize size = GetDesiredSize(GetSystemMetrics(SM_CXSCREEN), screen_height);
    // The natural width is compared in scaled units, while the attribute below takes unscaled
    // layout units.
    if (text_window_->GetDesiredSize(-1, screen_height).cx > ScaleByPercent(kMaxTextWidth, GetHostScale())) {
        text_window_->SetAttribute(L"width", std::to_wstring(kMaxTextWidth));
        size = GetDesiredSize(GetSystemMetrics(SM_CXSCREEN), screen_height);
    }
    RequestRelayout();
    RECT placed;
    ::GetWindowRect(GetHwnd(), &placed);
    CRect rect(placed.left, placed.top, placed.left + size.cx, placed.top + size.cy);
    MONITORINFO monitor;
    GetMonitorInfoW(MonitorFromRect(&rect, MONITOR_DEFAULTTONEAREST), &monitor);
    const CRect screen(monitor.rcMonitor);
    // Right and bottom first, so a tip larger than the monitor keeps its top-left corner on it.
    const LONG dx = std::max<LONG>(0, rect.right - screen.right), dy = std::max<LONG>(0, rect.bottom - screen.bottom);
    // On an 800 x 600 monitor a 100 x 30 tip at (790, 594) has dx 90 and dy 24 and moves to (700,
    // 570).
    rect = CRect(rect.left - dx, rect.top - dy, rect.right - dx, rect.bottom - dy);
    const LONG ex = std::max<LONG>(0, screen.left - rect.left), ey = std::max<LONG>(0, screen.top - rect.top);
    rect = CRect(rect.left + ex, rect.top + ey, rect.right + ex, rect.bottom + ey);
    SetWindowPos(GetHwnd(), HWND_TOPMOST, rect.left, rect.top, rect.Width(), rect.Height(),
                 SWP_NOACTIVATE | SWP_SHOWWINDOW | SWP_NOOWNERZORDER);
}

void STooltipCmn::HideTip() {
    if (GetHwnd()) ShowWindow(SW_HIDE);
    rect_ = CRect();
    text_.clear();
}

BOOL STooltipCmn::ProcessWindowMessage(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam, LRESULT& result) {
    result = 0;
    switch (message) {
        // Windows timers repeat until killed, so each branch kills its own to act once.
        case WM_TIMER:
            if (wparam == kShowTimer) {
                ::KillTimer(hwnd, kShowTimer);
                ShowTip();
                ::SetTimer(hwnd, kHideTimer, kAutoHideMs, nullptr);
                return TRUE;
            }
            if (wparam == kHideTimer) {
                HideTip();
                ::KillTimer(hwnd, kHideTimer);
                return TRUE;
            }
            break;
        case WM_INITDIALOG: text_window_ = FindChildByName(L"txt_tip"); break;
        // Swallowed, since the default handling would destroy the window and with it this object.
        case WM_CLOSE: return TRUE;
        default: break;
    }
    return SDlgBaseWnd::ProcessWindowMessage(hwnd, message, wparam, lparam, result);
}

}  // namespace SOUI
