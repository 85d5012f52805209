/*
 * Follows the focus to decide when the edit is being edited. Gaining or losing it ends in
 * SetEditing, which switches the check state, the message filter and the accelerator together and
 * raises the event. The key and the outside press do not end editing themselves: they drop the
 * focus, and OnKillFocus does the rest.
 */
#include "ui/controls/edit_ex.h"

#include "platform/soui/application.h"
#include "platform/soui/attribute_text.h"
#include "platform/soui/host_wnd.h"
#include "platform/soui/message_loop.h"
#include "platform/win32/window.h"
#include "platform/win32/window_constants.h"

namespace SOUI {

SCtrlEditEx::~SCtrlEditEx() {
    // The loop and the host hold plain pointers to this edit, which may be destroyed while it has
    // the focus.
    if (filter_loop_) filter_loop_->RemoveMessageFilter(this);
    RegisterAccelerator(false);
}

bool SCtrlEditEx::IsClass(std::wstring_view class_name) const {
    return EqualsNoCase(class_name, kClassName) || SEdit::IsClass(class_name);
}

HRESULT SCtrlEditEx::OnAttribute(std::wstring_view name, std::wstring_view value, bool loading) {
    if (!EqualsNoCase(name, L"accel")) return SEdit::OnAttribute(name, value, loading);
    if (editing_) RegisterAccelerator(false);
    accel_ = SAccelerator::Parse(value);
    if (editing_) RegisterAccelerator(true);
    return S_FALSE;
}

void SCtrlEditEx::RegisterAccelerator(bool registered) {
    // Unregisters from the host that was remembered, which need not be the present container.
    // Doing so first also keeps a repeated call from registering twice.
    if (accel_host_) accel_host_->GetAcceleratorMgr().UnregisterAll(this);
    accel_host_ = nullptr;
    if (!registered || !accel_ || !GetContainer()) return;
    accel_host_ = GetContainer();
    accel_host_->GetAcceleratorMgr().Register(*accel_, this);
}

void SCtrlEditEx::SetEditing(bool editing) {
    editing_ = editing;
    ModifyState(editing ? WndState_Check : 0, editing ? 0 : WndState_Check, true);
    // Presses are watched in the loop that runs now: a modal dialog's own loop when the edit
    // is in one.
    if (filter_loop_) filter_loop_->RemoveMessageFilter(this);
    filter_loop_ = nullptr;
    if (editing) {
        // With no loop running yet on this thread, the application's own is used.
        filter_loop_ = SMessageLoop::Current() ? SMessageLoop::Current() : &SApplication::Get().GetMsgLoop();
        filter_loop_->AddMessageFilter(this);
    }
    SEvtEditStateChanged changed(this, editing);
    FireEvent(changed);
    RegisterAccelerator(editing);
}

void SCtrlEditEx::OnSetFocus() {
    SEdit::OnSetFocus();
    SetEditing(true);
}

void SCtrlEditEx::OnKillFocus() {
    SEdit::OnKillFocus();
    SetEditing(false);
}

bool SCtrlEditEx::OnAcceleratorPressed(const SAccelerator&) {
    if (editing_) KillFocus();
    return true;
}

BOOL SCtrlEditEx::PreTranslateMessage(MSG* msg) {
    SHostWnd* host = GetContainer();
    if (!editing_ || !host || msg->message != WM_LBUTTONDOWN) return FALSE;
    // The press is relative to the window that got it, the edit's rectangle to its host. Both are
    // taken to screen coordinates, so a press in another window compares correctly.
    POINT point{GET_X_LPARAM(msg->lParam), GET_Y_LPARAM(msg->lParam)};
    ClientToScreen(msg->hwnd, &point);
    const CRect own = GetWindowRect();
    POINT top_left{own.left, own.top};
    ClientToScreen(host->GetHwnd(), &top_left);
    CRect screen(top_left.x, top_left.y, top_left.x + own.Width(), top_left.y + own.Height());
    if (!screen.PtInRect(point)) KillFocus();
    return FALSE;
}

COLORREF SCtrlEditEx::DimmedCueColor(COLORREF cue) {
    // The fraction is cut off: 255 * 0.7 = 178.5 gives 178, so 0xFFCCCCCC becomes 0xB2CCCCCC.
    const auto alpha = static_cast<COLORREF>(GetAValue(cue) * 0.7);
    return (cue & 0x00FFFFFF) | (alpha << 24);
}

void SCtrlEditEx::DrawEmpty(SRenderTarget& rt, const CRect& line) {
    if (!IsDisabled(true)) return SEdit::DrawEmpty(rt, line);
    DrawCue(rt, line, DimmedCueColor(GetCueColor()));
}

}  // namespace SOUI
