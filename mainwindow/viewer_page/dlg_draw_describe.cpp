/*
 * Shows a prompt popup whose text is kept in a string too, so it survives until the text element
 * is found.
 */
#include "mainwindow/viewer_page/dlg_draw_describe.h"

#include "platform/soui/host_wnd.h"
#include "platform/win32/win32.h"

SDlgDrawDsc::SDlgDrawDsc() : SDlgFollow(L"LAYOUT:dlg_draw_describe") {}

bool SDlgDrawDsc::CreateHidden(HWND owner) {
    if (!Create(owner, WS_POPUP | WS_CLIPCHILDREN, WS_EX_LEFT, 0, 0, 0, 0)) return false;
    // Makes ProcessWindowMessage look up the text element; before that, SetText can only store the
    // string.
    SendMessageW(GetHwnd(), WM_INITDIALOG, 0, 0);
    ShowWindow(SW_HIDE);
    return true;
}

void SDlgDrawDsc::SetText(const std::wstring& text) {
    text_ = text;
    if (textElement_) textElement_->SetWindowText(text_);
    // Placed before showing, so the popup does not appear at its old position.
    Place();
    ShowWindow(SW_SHOWNOACTIVATE);
}

BOOL SDlgDrawDsc::ProcessWindowMessage(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam, LRESULT& result) {
    if (message == WM_INITDIALOG) {
        textElement_ = FindChildByName(L"txt_dsc");
        if (textElement_) textElement_->SetWindowText(text_);
    } else if (message == WM_CLOSE) {
        result = 0;  // Alt+F4 on the prompt: the page decides when it goes
        // Returning here keeps WM_CLOSE from the base class.
        return TRUE;
    }
    return SDlgFollow::ProcessWindowMessage(hwnd, message, wparam, lparam, result);
}
