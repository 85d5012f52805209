#pragma once
// STooltipCmn: the popup that shows one host window's tips. A tip shows once the mouse has
// rested 300 ms over its element, 24 pixels below the cursor and kept on the monitor, and hides
// after 5 s, on a click or when the mouse leaves the element. Only the host's own mouse
// messages count: the popup reads them as a filter of the host's message loop.

#include <string>

#include "platform/soui/tooltip.h"
#include "ui/framework/dlg_base_wnd.h"

namespace SOUI {

class STooltipCmn : public SDlgBaseWnd, public IToolTip {
public:
    static constexpr UINT kShowTimer = 1;
    static constexpr UINT kHideTimer = 2;
    static constexpr int kShowDelayMs = 300;
    static constexpr int kAutoHideMs = 5000;
    static constexpr int kCursorGap = 24;
    // Layout units; longer texts wrap.
    static constexpr int kMaxTextWidth = 600;

    explicit STooltipCmn(HWND host);
    // The hidden popup window; false when its layout cannot be built.
    bool CreatePopup();

    BOOL PreTranslateMessage(MSG* msg) override;
    void SetTip(const TipId& id, const CRect& rect, const std::wstring& text, int scale) override;
    void DropTip() override;
    void TrackMouse(MSG* msg) override;

    const std::wstring& TipText() const { return text_; }

    BOOL ProcessWindowMessage(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam, LRESULT& result) override;

protected:
    // The popup goes with its window.
    void OnFinalMessage(HWND) override { delete this; }

private:
    void ShowTip();
    void HideTip();

    HWND host_;
    std::wstring text_;
    CRect rect_;
    TipId id_;
    SWindow* text_window_ = nullptr;
};

}  // namespace SOUI
