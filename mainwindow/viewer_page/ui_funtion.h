#pragma once
// The viewer page's window side, handler of the main window's part "part_funtion": one page
// with a drawing view per open drawing in the tab control "oda_tabctrl" (the current one
// selected), the toolbar bound to the page module's commands and kept in step with the running
// command, the layout buttons of the current drawing, the file and zoom menus, and the prompt
// popup.
// UI thread only.

#include <memory>
#include <string>
#include <vector>

#include "mainwindow/viewer_page/dlg_draw_describe.h"
#include "mainwindow/viewer_page/mdl_funtion.h"
#include "mainwindow/viewer_page/tangent_popups.h"
#include "platform/soui/tab_ctrl.h"
#include "ui/controls/part_ctrl.h"

namespace SOUI {
class SWindow;
}
class CCadView;

class CUIFuntion : public SOUI::ISCtrlPartHandler, public IViewerPageView {
public:
    CUIFuntion(CMdlFuntion& module, IViewerPageHost& host, SOUI::SHostWnd* hostWnd, SOUI::SCtrlPart* part);
    ~CUIFuntion() override;

    void OnInit() override;
    void OnCommand(UINT, UINT, LPARAM) override {}
    LRESULT OnMessage(UINT, WPARAM, LPARAM) override { return 0; }
    LRESULT OnCopyData(WPARAM, LPARAM) override { return 0; }

    // IViewerPageView
    void Refresh(const CStatuFun& state) override;
    void ShowPrompt(const std::wstring& text) override;
    void HidePrompt() override;
    SOUI::SWindow* DrawingArea() override { return tabs_; }

    SOUI::STabCtrl* GetTabCtrl() const { return tabs_; }
    SDlgDrawDsc* GetPrompt() const { return prompt_.get(); }
    SDlgTipTengent* GetTangentTip() const { return tip_.get(); }
    SDlgConverting* GetTangentProgress() const { return converting_.get(); }
    // The view that shows the console's drawing; null when it has no page.
    CCadView* ViewOf(const CCadConsole* console) const;
    // The file menu's choice by its result (low word the item, high word the recent row).
    void RunFileMenuChoice(int result);
    void RunZoomMenuChoice(int id);

private:
    struct DrawingPage {
        CCadConsole* console;
        SOUI::SWindow* page;
        CCadView* view;
    };

    SOUI::SWindow* Find(const wchar_t* name) const;
    void SyncPages();
    void RebuildLayoutButtons(CCadConsole& console);
    void UpdateToolbar(const CStatuFun& state, CCadConsole& console, CCadView* view);
    void UpdateTangentPopups();
    // Shows the popup over the drawing area at the page's scale.
    void ShowOverDrawing(SOUI::SDlgFollow& popup, int anchor);
    void ShowFileMenu();
    void ShowZoomMenu();

    CMdlFuntion& module_;
    IViewerPageHost& host_;
    SOUI::STabCtrl* tabs_ = nullptr;
    SOUI::SWindow* banner_ = nullptr;
    SOUI::SWindow* papers_ = nullptr;
    std::vector<DrawingPage> pages_;
    std::unique_ptr<SDlgDrawDsc> prompt_;
    std::unique_ptr<SDlgTipTengent> tip_;
    std::unique_ptr<SDlgConverting> converting_;
};
