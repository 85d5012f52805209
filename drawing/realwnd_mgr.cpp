#include "drawing/realwnd_mgr.h"

#include <memory>

#include "drawing/cad_view.h"
#include "platform/soui/host_wnd.h"
#include "platform/soui/real_wnd.h"

HWND CRealwndMgr::OnRealWndCreate(SOUI::SRealWnd& element) {
    if (element.GetWndClass() != kViewClass || !element.GetContainer()) return nullptr;
    auto view = std::make_unique<CCadView>();
    const HWND hwnd = view->Create(element.GetContainer()->GetHwnd(), WS_CHILD | WS_VISIBLE, RECT{0, 0, 0, 0});
    if (!hwnd) return nullptr;
    SendMessageW(hwnd, WM_INITDIALOG, 0, 0);
    element.SetData(view.release());
    return hwnd;
}

void CRealwndMgr::OnRealWndDestroy(SOUI::SRealWnd& element) {
    if (element.GetWndClass() != kViewClass) return;
    std::unique_ptr<CCadView> view(static_cast<CCadView*>(element.GetData()));
    element.SetData(nullptr);
    if (view && IsWindow(view->GetHwnd())) DestroyWindow(view->GetHwnd());
}
