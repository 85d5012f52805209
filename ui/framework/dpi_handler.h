#pragma once
// DPI scaling of a host window: at WM_INITDIALOG to its monitor's DPI, at WM_DPICHANGED to the
// new one, in the kit's scale steps.

#include "platform/soui/soui_types.h"
#include "platform/win32/window_types.h"

namespace SOUI {

class SHostWnd;

// The window's DPI in percent (100 = 96 DPI); 100 when it cannot be read.
int GetDpiScalePercent(HWND hwnd);
// The largest of 100, 125, …, 300 not above the percent (100 below 125).
int SnapToScaleStep(int percent);

class SDpiHandler {
public:
    explicit SDpiHandler(SHostWnd& host) : host_(host) {}
    virtual ~SDpiHandler() = default;

    // Never consumes the message.
    void HandleDpiMessage(UINT message, WPARAM wparam, LPARAM lparam);
    // Rescales the tree to the percent and places the window at the target's top-left with its
    // size scaled along, not below the minimum size, and whole on its work area; nothing when the
    // scale is unchanged.
    virtual void ApplyScale(int percent, const CRect& target);

private:
    SHostWnd& host_;
};

}  // namespace SOUI
