/*
 * Keeps a popup aligned to an element or client area of another window. Follow and FollowWindow
 * store the target and hook its window; the hook calls Place on moves and size changes. Place adds
 * the alignment offset to the user's own offset, which ProcessWindowMessage records when the popup
 * is moved by something other than Place.
 */
#include "mainwindow/dialogs/follow_popup.h"

#include "platform/soui/host_wnd.h"
#include "platform/win32/window.h"

namespace SOUI {

SDlgFollow::SDlgFollow(std::wstring layout) : SDlgBaseWnd(std::move(layout)) {}

// The hook calls back into this popup, so it comes off before the members go.
SDlgFollow::~SDlgFollow() { hook_.Unhook(); }

void SDlgFollow::Follow(SWindow* element, int anchor) {
    owner_element_ = element;
    SHostWnd* host = element ? element->GetContainer() : nullptr;
    FollowWindow(host ? host->GetHwnd() : nullptr, anchor);
}

void SDlgFollow::FollowWindow(HWND owner, int anchor) {
    if (!IsWindow(owner) || !IsWindowVisible(owner)) return;
    anchor_ = anchor;
    // The same owner keeps its hook; only a new window is unhooked and hooked again.
    if (owner != owner_window_) {
        hook_.Unhook();
        owner_window_ = owner;
        hook_.Hook(owner);
    }
    Place();
}

void SDlgFollow::Unfollow() {
    hook_.Unhook();
    anchor_ = kDefaultAnchor;
    owner_window_ = nullptr;
    owner_element_ = nullptr;
}

bool SDlgFollow::ScreenRects(CRect& owner, CRect& popup) const {
    const HWND self = const_cast<SDlgFollow*>(this)->GetHwnd();
    if (!IsWindow(owner_window_) || !IsWindow(self)) return false;
    if (owner_element_) {
        owner = owner_element_->GetWindowRect();
    } else {
        RECT client;
        ::GetClientRect(owner_window_, &client);
        owner = client;
    }
    POINT corner{owner.left, owner.top};
    ClientToScreen(owner_window_, &corner);
    // Shifts the rectangle and keeps its size: with the client origin at screen (100, 200), an
    // element at (20, 30) moves to (120, 230).
    owner.OffsetRect(corner.x - owner.left, corner.y - owner.top);
    popup = GetWindowRect();
    corner = {popup.left, popup.top};
    ClientToScreen(self, &corner);
    popup.OffsetRect(corner.x - popup.left, corner.y - popup.top);
    return true;
}

POINT SDlgFollow::AlignOffset(const RECT& owner, const RECT& popup) const {
    POINT offset{0, 0};
    if (anchor_ & kLeft) {
        offset.x = owner.left - popup.left;
    } else if (anchor_ & kRight) {
        offset.x = owner.right - popup.right;
    } else if (anchor_ & kCentreX) {
        // Distance between the two middles: owner 100 to 300 and popup 0 to 80 give 200 - 40 =
        // 160.
        offset.x = (owner.left + owner.right) / 2 - (popup.left + popup.right) / 2;
    }
    if (anchor_ & kTop) {
        offset.y = owner.top - popup.top;
    } else if (anchor_ & kBottom) {
        offset.y = owner.bottom - popup.bottom;
    } else if (anchor_ & kCentreY) {
        offset.y = (owner.top + owner.bottom) / 2 - (popup.top + popup.bottom) / 2;
    }
    return offset;
}

int SDlgFollow::Place() {
    CRect owner, popup;
    if (!ScreenRects(owner, popup)) return 0;
    const POINT align = AlignOffset(owner, popup);
    popup.OffsetRect(align.x + user_offset_.x, align.y + user_offset_.y);
    // MoveWindow sends WM_MOVE before it returns; the flag keeps that move from being recorded as
    // a drag.
    moving_ = true;
    MoveWindow(GetHwnd(), popup.left, popup.top, popup.right - popup.left, popup.bottom - popup.top, TRUE);
    moving_ = false;
    return 1;
}

BOOL SDlgFollow::ProcessWindowMessage(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam, LRESULT& result) {
    if (message == WM_INITDIALOG) {
        Place();
        // Set only after the first placement, so moves during creation leave the user's offset
        // alone.
        placed_ = true;
    } else if (message == WM_MOVE && placed_ && !moving_ && IsWindowVisible(hwnd)) {
        CRect owner, popup;
        if (ScreenRects(owner, popup)) {
            // where the popup now stands, seen from its aligned place
            const POINT align = AlignOffset(owner, popup);
            // Dragged 30 pixels left, the popup needs +30 to be aligned, so -30 is stored.
            user_offset_ = {-align.x, -align.y};
        }
    }
    return SDlgBaseWnd::ProcessWindowMessage(hwnd, message, wparam, lparam, result);
}

LRESULT SDlgFollow::OwnerHook::AfterWndProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    if (message == WM_MOVE || message == WM_SIZE) popup_.Place();
    return CqHookWndProc::AfterWndProc(window, message, wparam, lparam);
}

}  // namespace SOUI
