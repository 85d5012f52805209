#pragma once
// SMainEvt: the main window's messages and events. It turns the window's buttons, the tab
// strip, the open-drawing list, Ctrl+O / Ctrl+S and its window messages into calls of the
// controller, takes the arguments a second start of the viewer hands over, and ends the
// start-up by running the command-line verbs. The controller drives it as IMainWindow.

#include "app/controller/app_windows.h"
#include "mainwindow/main_window/main_ui.h"
#include "mainwindow/main_window/main_window_messages.h"

namespace SOUI {
class EventChromeTabSelChanged;
class EventChromeTabClose;
class EventChromeTabBeforeNew;
}  // namespace SOUI

class SMainEvt : public SMainUI, public IMainWindow {
public:
    explicit SMainEvt(AccountLink account = {});
    ~SMainEvt() override;

    // IMainWindow
    HWND Create() override;
    HWND GetHwnd() override { return SOUI::SHostWnd::GetHwnd(); }
    SOUI::SHostWnd* GetHostWnd() override { return this; }
    SOUI::SCtrlPart* FindPart(const std::wstring& name) override { return FindPartCtrl(name); }
    void SyncTabs(const COpenDrawingList& list) override { SMainUI::SyncTabs(list); }
    int ConfirmClose(int flags) override { return ConfirmCloseByCaption(flags != 0); }
    int OpenCustomerService() override { return OpenCustomerServiceOfBottom(); }
    void ShowFeedbackPage() override { ShowFeedbackPageOfCaption(); }

    bool IsUiBuilt() const { return ui_built_; }
    int GetShowCount() const { return show_count_; }

    BOOL ProcessWindowMessage(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam, LRESULT& result) override;
    bool OnFireEvent(SOUI::EventArgs& args) override;

private:
    void OnCreate(HWND hwnd);
    void OnClose();
    void OnSize(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam, LRESULT& result);
    // The caption offers to restore a maximised window and to maximise any other.
    void ShowSizeButtons(bool maximised);
    void OnCommand(WPARAM wparam);
    void OnKeyDown(WPARAM wparam, LPARAM lparam);
    bool OnCopyData(HWND hwnd, LPARAM lparam);
    void OnShowWindow(WPARAM wparam);

    bool OnTabSelChanged(const SOUI::EventChromeTabSelChanged& args);
    bool OnTabClose(SOUI::EventChromeTabClose& args);
    bool OnTabBeforeNew(SOUI::EventChromeTabBeforeNew& args);

    bool ui_built_ = false;
    int show_count_ = 0;
};
