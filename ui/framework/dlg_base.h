#pragma once
// SDlgBase: the base of the program's modal dialogs. Beyond the kit's modal dialog it is on the
// UI registry's stack for its whole run (so it can be recalled from outside and the owner
// windows stay disabled), shades a visible owner with a mask window that follows it, loads the
// layout's theme styles, uses the framework's tooltip and scales to the monitor's DPI.

#include <memory>
#include <string>

#include "platform/soui/host_dialog.h"
#include "platform/win32/window_constants.h"
#include "ui/framework/dlg_base_wnd.h"
#include "ui/framework/framework_host.h"
#include "ui/framework/ui_registry.h"

namespace SOUI {

// Sent to the owner before it is masked: wParam points to a BYTE the owner sets when it
// answers, lParam to the MaskInfo it may change.
constexpr UINT WM_QUERY_MASK_INFO = WM_USER + 151;

struct MaskInfo {
    int round_x = -1;  // corner radii of the shaded area; -1 = not given
    int round_y = -1;
    bool has_margins = false;  // the margins below widen the owner's window rectangle
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
};

class SDlgBase : public SHostDialog, public IDlgRecall {
public:
    static constexpr UINT_PTR kMaskFollowTimer = 2022072717;
    static constexpr UINT kMaskFollowMs = 500;
    // The mask layout's padding: the shaded area is the mask window less this on every side.
    static constexpr int kMaskPadding = 7;

    explicit SDlgBase(std::wstring layout);
    ~SDlgBase() override;

    // Registers, masks a visible owner, runs the kit's modal loop, unmasks; the end code.
    INT_PTR DoModal(HWND owner = nullptr) override;
    void EndDialog(INT_PTR code) override;
    // DoModal over the registry's top window (the last owner window instead of the desktop).
    virtual INT_PTR DoModalOnTopWindow();

    // The dialog's own loop while its run is on, else the application's.
    SMessageLoop& GetMsgLoop();
    bool IsInModalRun() const { return in_modal_run_; }

    INT_PTR Recall() override;
    using SHostWnd::GetHwnd;
    HWND GetHwnd() override { return SHostWnd::GetHwnd(); }

    void SetMaskEnabled(bool enabled) { mask_enabled_ = enabled; }
    HWND GetMaskOwner() const { return mask_owner_; }
    // The mask window while a masked run is on, else null.
    SDlgBaseWnd* GetMaskWindow() const { return mask_.get(); }

    BOOL ProcessWindowMessage(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam, LRESULT& result) override;

protected:
    SFrameworkHost& Framework() { return framework_; }

private:
    // Where the mask goes over the current mask owner, with the corner radii it asks for.
    CRect GetMaskRect(int& round_x, int& round_y) const;
    bool MakeMask(HWND owner);
    void FollowOwner();

    SFrameworkHost framework_;
    std::unique_ptr<SDlgBaseWnd> mask_;
    bool mask_enabled_ = true;
    HWND mask_owner_ = nullptr;
    bool in_modal_run_ = false;
    std::wstring mask_layout_ = L"LAYOUTGLOBAL:dlg_mask";
};

}  // namespace SOUI
