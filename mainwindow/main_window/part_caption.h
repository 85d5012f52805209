#pragma once
// SPartCaption: the handler of the main window's caption bar ("part_caption"). Beyond the bar's
// own controls it drives the second half of the start-up (the splash's progress and end, the
// first show of the main window, the silent update check, then the start-up-done message), is
// the window's link to the account side (sign-in area, login results, logout), owns the main
// menu, and answers the controller's close check.

#include <map>
#include <string>

#include "mainwindow/main_window/account_link.h"
#include "mainwindow/main_window/main_window_messages.h"
#include "ui/controls/part_ctrl.h"

namespace SOUI {
class EventArgs;
class SImageWndEx;
}  // namespace SOUI

class SPartCaption : public SOUI::ISCtrlPartHandler {
public:
    static constexpr const wchar_t* kProductTitle = L"VelmoraCAD看图";
    static constexpr const wchar_t* kMenuResource = L"SMENUEX:menu";
    // The start-up step that waits for the silent update check.
    static constexpr const wchar_t* kUpdateStep = L"UpdateApp";

    SPartCaption(SOUI::SHostWnd* host, SOUI::SCtrlPart* part, AccountLink account = {});
    ~SPartCaption() override;

    // While set, the sign button shows no text for a logged-in user.
    void SetMainWindowFlag(bool main_window) { main_window_ = main_window; }

    void OnInit() override;
    void OnCommand(UINT notify_code, UINT control_id, LPARAM lparam) override;
    LRESULT OnMessage(UINT message, WPARAM wparam, LPARAM lparam) override;
    LRESULT OnCopyData(WPARAM wparam, LPARAM lparam) override;

    // 1 lets the program close: at once while closing for an update, else after asking when
    // `ask` is set.
    int ConfirmClose(bool ask);
    void ShowFeedbackPage(HWND owner);
    // The dialog for a login result; true when the user chose to log in again. One at a time: a
    // result arriving while one is shown is dropped.
    bool ShowLoginResult(int code);
    void RefreshAccountArea();
    bool IsClosingForUpdate() const { return closing_for_update_; }

private:
    HWND MainHwnd() const;
    // After the main window's initialisation (message 1154): the end of the splash, the first
    // show, the silent update check.
    void PostStart();
    void PostStartupDoneIfReady();
    void EndSplashAndShow();
    bool ShowMainMenu(SOUI::EventArgs& args);
    bool OnSignClick(SOUI::EventArgs& args);
    int ShowLoginPage();
    void ShowUserInfoPage();
    void Logout();
    void OpenTutorial();
    void CheckUpdateManual();
    void OpenCustomerService();

    AccountLink account_;
    SOUI::SWindow* title_ = nullptr;
    SOUI::SImageWndEx* head_ = nullptr;
    SOUI::SWindow* sign_ = nullptr;
    SOUI::SWindow* menu_ = nullptr;
    bool login_page_open_ = false;
    bool closing_for_update_ = false;
    std::map<std::wstring, bool> exit_flags_;
    bool main_window_ = false;
};
