#pragma once
// Makes the drawing view for every real-window element of class "odaView" (the page
// "LAYOUT:page_oda"), keeps it as the element's data, and destroys it with the element.

#include "platform/soui/application.h"

class CRealwndMgr final : public SOUI::IRealWndHandler {
public:
    static constexpr const wchar_t* kViewClass = L"odaView";
    // A child of the element's host, visible, with WM_INITDIALOG already sent; null for any
    // other class (letter case counts).
    HWND OnRealWndCreate(SOUI::SRealWnd& element) override;
    void OnRealWndDestroy(SOUI::SRealWnd& element) override;
};
