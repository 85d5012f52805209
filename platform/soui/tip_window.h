#pragma once
// The kit's own tooltip: a topmost popup that never takes the focus. The host says which
// element's tip the pointer is over; when the pointer rests there for the show delay the tip
// appears below the pointer, kept on the monitor, and it goes after the auto-hide time, on a
// click, on leaving the element's rectangle or the host.

#include <memory>
#include <string>

#include "platform/soui/application.h"
#include "platform/soui/tooltip.h"

namespace SOUI {

class STipWnd final : public IToolTip {
public:
    static constexpr UINT kShowDelayMs = 500;
    static constexpr UINT kAutoHideMs = 5000;
    static constexpr int kBelowPointer = 24;   // dp
    static constexpr int kMaxTextWidth = 600;  // dp
    static constexpr int kPadding = 4;         // dp

    explicit STipWnd(HWND host);
    ~STipWnd() override;
    STipWnd(const STipWnd&) = delete;
    STipWnd& operator=(const STipWnd&) = delete;

    // Mouse messages of the host window; nothing is consumed.
    BOOL PreTranslateMessage(MSG* msg) override;
    void SetTip(const TipId& id, const CRect& rect, const std::wstring& text, int scale) override;
    void DropTip() override;
    void TrackMouse(MSG* msg) override;

    HWND GetHwnd() const { return hwnd_; }
    bool IsShown() const;
    const std::wstring& GetText() const { return text_; }

private:
    static LRESULT Proc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam);
    void Show();
    void Hide();
    void Paint();
    int Dp(int value) const { return value * scale_ / 100; }

    HWND host_;
    HWND hwnd_ = nullptr;
    TipId id_;
    CRect rect_;  // host client coordinates; empty: the whole host
    std::wstring text_;
    int scale_ = 100;
    POINT pointer_{};  // screen point where the pointer last moved
};

// The tooltip of every host unless the application is given another factory.
class STipWndFactory final : public ITooltipFactory {
public:
    IToolTip* CreateToolTip(HWND host) override { return new STipWnd(host); }
    void DestroyToolTip(IToolTip* tooltip) override { delete tooltip; }
};

}  // namespace SOUI
