/*
 * Runs a modal dialog with a shading window over its owner and keeps the registry's stack in step
 * with it. DoModal pushes the dialog, makes the mask and blocks in the kit's loop, while
 * ProcessWindowMessage adds styles, tooltip, mask tracking and DPI scaling around the kit's
 * handling. EndDialog only asks the loop to stop; the mask is taken down and the owner enabled
 * again once control is back in DoModal. mask_ ties these together: it is set before the dialog's
 * window exists and cleared after the run.
 */
#include "ui/framework/dlg_base.h"

#include <string>

#include "platform/soui/application.h"
#include "platform/win32/input.h"
#include "platform/win32/timer.h"
#include "platform/win32/message_loop.h"
#include "platform/win32/window.h"

namespace SOUI {

SDlgBase::SDlgBase(std::wstring layout) : SHostDialog(layout), framework_(*this, layout) {}

// The body runs before framework_ is destroyed and while this class's ProcessWindowMessage is
// still the override, so WM_DESTROY gets its full handling here.
SDlgBase::~SDlgBase() {
    // The window goes while the framework's tooltip can still be taken off it.
    if (SHostWnd::GetHwnd()) DestroyWindow();
}

SMessageLoop& SDlgBase::GetMsgLoop() {
    return in_modal_run_ ? SHostDialog::GetMsgLoop() : SApplication::Get().GetMsgLoop();
}

INT_PTR SDlgBase::DoModal(HWND owner) {
    UiRegistry& registry = UiRegistry::Instance();
    registry.PushDialog(this);
    // Read before the mask and the dialog appear, since either can change the focus.
    const bool owner_had_focus = owner && GetFocus() == owner;
    const bool masked =
        mask_enabled_ && owner && owner != GetDesktopWindow() && IsWindowVisible(owner) && MakeMask(owner);

    // Set before the kit creates the window: WM_CREATE arrives inside this call, and its tooltip
    // must be given the dialog's own loop by GetMsgLoop.
    in_modal_run_ = true;
    const INT_PTR code = SHostDialog::DoModal(masked ? mask_->SHostWnd::GetHwnd() : owner);
    in_modal_run_ = false;
    // However the run ended (an end code, its window destroyed, a quit, a failed creation), the
    // entry leaves the stack before its object can go.
    registry.PopDialog(this);

    // The pop has to come first: a dialog still on the stack would count as open below and leave a
    // registry owner window disabled.
    if (masked) {
        mask_->ShowWindow(SW_HIDE);
        mask_->DestroyWindow();
        mask_.reset();
        SetForegroundWindow(owner);
        // An owner window of the registry stays disabled while other modal things are open.
        if (!registry.HasOpenDialogs() || !registry.IsOwnerWindow(owner)) ::EnableWindow(owner, TRUE);
        if (owner_had_focus) ::SetFocus(owner);
    }
    return code;
}

// False leaves the owner enabled, and DoModal then runs straight over it.
bool SDlgBase::MakeMask(HWND owner) {
    // GetMaskRect reads this member, so it is set before the call.
    mask_owner_ = owner;
    int round_x = -1, round_y = -1;
    const CRect rect = GetMaskRect(round_x, round_y);
    mask_ = std::make_unique<SDlgBaseWnd>(mask_layout_);
    if (!mask_->Create(owner, WS_POPUP, 0, rect.left, rect.top, rect.Width(), rect.Height())) {
        mask_.reset();
        return false;
    }
    // One given radius is enough to set the attribute: 8 and 8 become "8,8", while a radius not
    // given is passed on as -1.
    if (round_x != -1 || round_y != -1) {
        if (SWindow* shade = mask_->FindChildByName(L"bg_mask")) {
            shade->SetAttribute(L"round", std::to_wstring(round_x) + L"," + std::to_wstring(round_y));
        }
    }
    mask_->ShowWindow(SW_SHOWNOACTIVATE);
    ::EnableWindow(owner, FALSE);
    ::EnableWindow(mask_->SHostWnd::GetHwnd(), FALSE);
    return true;
}

// Margins from the owner win; a layered owner, or one that answered without margins, gets its
// exact window rectangle. A plain owner at 100,100,700,500 gets 93,93,707,507.
CRect SDlgBase::GetMaskRect(int& round_x, int& round_y) const {
    const bool layered = (GetWindowLongPtrW(mask_owner_, GWL_EXSTYLE) & WS_EX_LAYERED) != 0;
    MaskInfo info;
    BYTE answered = 0;
    // Sent, not posted, because both pointers lead to locals that live only for this call.
    // FollowOwner repeats the query on each tick.
    SendMessageW(mask_owner_, WM_QUERY_MASK_INFO, reinterpret_cast<WPARAM>(&answered), reinterpret_cast<LPARAM>(&info));
    round_x = info.round_x;
    round_y = info.round_y;
    RECT window;
    ::GetWindowRect(mask_owner_, &window);
    CRect rect(window);
    if (info.has_margins) {
        rect = CRect(rect.left - info.left, rect.top - info.top, rect.right + info.right, rect.bottom + info.bottom);
    } else if (!layered && !answered) {
        // A plain owner: the shaded area, inside the mask's padding, covers exactly its window.
        rect = CRect(rect.left - kMaskPadding, rect.top - kMaskPadding, rect.right + kMaskPadding,
                     rect.bottom + kMaskPadding);
    }
    return rect;
}

void SDlgBase::FollowOwner() {
    int round_x = -1, round_y = -1;
    const CRect wanted = GetMaskRect(round_x, round_y);
    RECT now;
    ::GetWindowRect(mask_->SHostWnd::GetHwnd(), &now);
    if (!(CRect(now) == wanted)) {
        // A null insert-after handle means the top of the Z order, so SWP_NOZORDER is what keeps
        // the mask from being raised.
        SetWindowPos(mask_->SHostWnd::GetHwnd(), nullptr, wanted.left, wanted.top, wanted.Width(), wanted.Height(),
                     SWP_NOZORDER);
    }
}

void SDlgBase::EndDialog(INT_PTR code) {
    // The mask outlives this call until DoModal resumes, so without this a late tick could still
    // move it.
    if (mask_ && SHostWnd::GetHwnd()) ::KillTimer(SHostWnd::GetHwnd(), kMaskFollowTimer);
    UiRegistry::Instance().PopDialog(this);
    SHostDialog::EndDialog(code);
}

INT_PTR SDlgBase::DoModalOnTopWindow() {
    const UiRegistry& registry = UiRegistry::Instance();
    // Looked up before DoModal pushes this dialog, so the dialog cannot become its own owner.
    HWND owner = registry.GetTopWindow();
    if (owner == GetDesktopWindow() && !registry.GetOwnerWindows().empty()) owner = registry.GetOwnerWindows().back();
    return DoModal(owner);
}

INT_PTR SDlgBase::Recall() {
    EndDialog(DLG_RET_CANCEL);
    return DLG_RET_CANCEL;
}

BOOL SDlgBase::ProcessWindowMessage(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam, LRESULT& result) {
    result = 0;
    switch (message) {
        case WM_CREATE: {
            framework_.LoadThemeStyles();
            const BOOL handled = SHostDialog::ProcessWindowMessage(hwnd, message, wparam, lparam, result);
            // A nonzero result, such as -1, means the window is not coming up, so no tooltip is
            // installed for it.
            if (result == 0) framework_.InstallTooltip(GetMsgLoop());
            return handled;
        }
        case WM_DESTROY: framework_.RemoveTooltip(); break;
        case WM_INITDIALOG:
            // Only a mask follows its owner; a window without one has nothing to watch.
            if (mask_) ::SetTimer(hwnd, kMaskFollowTimer, kMaskFollowMs, nullptr);
            break;
        case WM_DISPLAYCHANGE: framework_.OnDisplayChange(lparam); return TRUE;
        case WM_TIMER:
            if (wparam == kMaskFollowTimer && mask_) {
                FollowOwner();
                return TRUE;
            }
            break;
        default: break;
    }
    const BOOL handled = SHostDialog::ProcessWindowMessage(hwnd, message, wparam, lparam, result);
    // Scaling comes after the kit and only for messages it left unhandled, in programs whose
    // default unit is dp.
    if (!handled && SApplication::Get().GetDefaultUnit() == SizeUnit::kDp) {
        framework_.HandleDpiMessage(message, wparam, lparam);
    }
    return handled;
}

}  // namespace SOUI
