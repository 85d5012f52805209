#pragma once
// SDlgFollow: a non-modal popup owned by the main window that stays glued to an element of it
// (or to its client area) when the main window moves or changes size. Anchor bits pick one
// alignment per axis (the first set bit wins): x 0x01 left edges, 0x02 right edges, 0x10
// centres; y 0x04 top edges, 0x08 bottom edges, 0x20 centres. Where the user drags the popup
// is kept as an offset from its aligned place.

#include <memory>

#include "foundation/window_subclass.h"
#include "ui/framework/dlg_base_wnd.h"

namespace SOUI {

class SDlgFollow : public SDlgBaseWnd {
public:
    enum Anchor : int {
        kLeft = 0x01,
        kRight = 0x02,
        kTop = 0x04,
        kBottom = 0x08,
        kCentreX = 0x10,
        kCentreY = 0x20,
    };
    static constexpr int kDefaultAnchor = kCentreX | kCentreY;

    explicit SDlgFollow(std::wstring layout);
    ~SDlgFollow() override;

    // Follows the element's host window, aligned to the element.
    void Follow(SWindow* element, int anchor);
    // Nothing when the handle is not a visible window.
    void FollowWindow(HWND owner, int anchor);
    // Stops following; the user's offset stays.
    void Unfollow();
    // 1 when placed; 0 while the owner or the popup has no window.
    int Place();

    int GetAnchor() const { return anchor_; }
    POINT GetUserOffset() const { return user_offset_; }

    BOOL ProcessWindowMessage(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam, LRESULT& result) override;

private:
    class OwnerHook : public CqHookWndProc {
    public:
        explicit OwnerHook(SDlgFollow& popup) : popup_(popup) {}
        LRESULT AfterWndProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) override;

    private:
        SDlgFollow& popup_;
    };

    // Screen rectangles of the anchor and of the popup, and the alignment offset between them.
    bool ScreenRects(CRect& owner, CRect& popup) const;
    POINT AlignOffset(const RECT& owner, const RECT& popup) const;

    OwnerHook hook_{*this};
    int anchor_ = kDefaultAnchor;
    bool placed_ = false;
    bool moving_ = false;
    POINT user_offset_{0, 0};
    SWindow* owner_element_ = nullptr;
    HWND owner_window_ = nullptr;
};

}  // namespace SOUI
