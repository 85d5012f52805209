#pragma once
// SCaption ("caption"): the part of a host window the user drags to move it (on a desktop the
// window system moves it; a window in memory is moved by the caption itself); a double-click
// maximises or restores a host that can be resized. Everything in it that only shows (titles,
// pictures, panels, the empty part of a tab strip) is caption too; its controls keep the mouse.

#include "platform/soui/window.h"

namespace SOUI {

class SCaption : public SWindow {
public:
    static constexpr const wchar_t* kClassName = L"caption";
    const wchar_t* GetObjectClass() const override { return kClassName; }
    bool IsClass(std::wstring_view class_name) const override;
    SWindow* HitTest(CPoint point) override;

protected:
    void OnLButtonDown(UINT flags, CPoint point) override;
    void OnLButtonUp(UINT flags, CPoint point) override;
    void OnLButtonDblClk(UINT flags, CPoint point) override;
    void OnMouseMove(UINT flags, CPoint point) override;

private:
    bool dragging_ = false;
    POINT grab_{};  // the cursor on the screen at the press
    RECT start_{};  // the host's window rectangle at the press
};

}  // namespace SOUI
