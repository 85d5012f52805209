/*
 * Runs the caption bar from start-up to close. OnInit looks up the controls, starts the account
 * service and the login, then either ends the splash itself or posts a message that brings control
 * back to PostStart. Later input arrives as menu commands, window messages and copy-data records,
 * and is passed on through account_, whose optional functions are tested before use.
 * ShowLoginResult logs the user out and tells its caller whether to go on to ShowLoginPage.
 * Account changes end in RefreshAccountArea, and closing_for_update_ must be set before the close
 * message is handled, or ConfirmClose would ask.
 */
#include "mainwindow/main_window/part_caption.h"

#include "app/startup/startup_pipe.h"
#include "foundation/copy_data.h"
#include "mainwindow/main_window/login_result.h"
#include "mainwindow/main_window/web_address.h"
#include "platform/partners/morvane_export.h"
#include "platform/soui/host_wnd.h"
#include "platform/soui/menu_ex.h"
#include "platform/win32/message_loop.h"
#include "platform/win32/window.h"
#include "ui/controls/image_wnd_ex.h"
#include "ui/framework/message_dialog.h"
#include "ui/framework/ui_registry.h"
#include "ui/helpers/window_helpers.h"

namespace {

constexpr wchar_t kTutorialPath[] = L"/support/course/CAD";
constexpr int kMenuGap = 10;

// Turns a null string from the account interfaces into an empty one, so a single empty() test
// covers both a missing and a blank value.
std::wstring Text(const wchar_t* text) { return text ? text : L""; }

HWND TopWindow() { return UiRegistry::Instance().GetTopWindow(); }

}  // namespace

SPartCaption::SPartCaption(SOUI::SHostWnd* host, SOUI::SCtrlPart* part, AccountLink account)
    : ISCtrlPartHandler(host, part), account_(std::move(account)) {}

SPartCaption::~SPartCaption() = default;

HWND SPartCaption::MainHwnd() const { return GetHostWnd()->GetHwnd(); }

void SPartCaption::OnInit() {
    const HWND main = MainHwnd();
    UiRegistry::Instance().AddOwnerWindow(main, true);
    UiRegistry::Instance().SetMainWnd(main);
    if (SOUI::SCtrlPart* part = GetPartCtrl()) {
        // A control missing from the layout leaves its pointer null, so later uses have to test
        // it; the menu handler need not, since it is subscribed only when menu_ exists.
        head_ = part->FindChildByName2<SOUI::SImageWndEx>(L"img_head");
        sign_ = part->FindChildByName(L"btn_sign");
        menu_ = part->FindChildByName(L"btn_menu");
        title_ = part->FindChildByName(L"text_title");
        if (sign_) sign_->GetEventSet().Subscribe(SOUI::EVT_CMD, this, &SPartCaption::OnSignClick);
        if (menu_) menu_->GetEventSet().Subscribe(SOUI::EVT_CMD, this, &SPartCaption::ShowMainMenu);
        if (title_) title_->SetWindowText(kProductTitle);
        SetWindowTextW(main, kProductTitle);
    }

    CStartupPipe& splash = CStartupPipe::Instance();
    splash.SetState("加载中...");
    splash.SetProgress(30);
    // Stays false when the account link is unbound, has no start function, or the start itself
    // fails; all three take the short path below.
    const bool started = account_.Bound() && account_.start && account_.start(main);
    // Posted, not sent: the rest of OnInit still runs and the close is handled only when the
    // message loop gets to it.
    if (account_.can_run && !account_.can_run()) PostMessageW(main, WM_CLOSE, 0, 0);
    splash.SetProgress(60);
    if (account_.start_login) account_.start_login();
    RefreshAccountArea();
    // Without a started service there is no silent update check to wait for, so the splash goes
    // from 60 straight to 100 and start-up is reported done here instead of in PostStart.
    if (!started) {
        splash.SetProgress(100);
        EndSplashAndShow();
        PostMessageW(main, kMsgStartupDone, 0, 0);
        return;
    }
    // Posting lets the window finish its initialisation before PostStart shows it and runs the
    // update check.
    PostMessageW(main, kMsgCaptionPostStart, 0, 0);
}

void SPartCaption::EndSplashAndShow() {
    CStartupPipe::Instance().Exit();
    ShowWindow(MainHwnd(), SW_SHOWNORMAL);
}

void SPartCaption::PostStart() {
    // Marks the update step as pending, which makes PostStartupDoneIfReady hold back the done
    // message until the check is over.
    exit_flags_[kUpdateStep] = false;
    CStartupPipe& splash = CStartupPipe::Instance();
    splash.SetProgress(80);
    splash.SetProgress(100);
    EndSplashAndShow();
    // A true result means the updater has taken over: the step stays pending, kMsgStartupDone is
    // not posted and the window is asked to close instead.
    if (account_.check_for_update && account_.check_for_update(MainHwnd(), false)) {
        closing_for_update_ = true;
        PostMessageW(MainHwnd(), WM_CLOSE, 0, 0);
        UiRegistry::Instance().MakeDialogsTopmost();
        return;
    }
    exit_flags_[kUpdateStep] = true;
    PostStartupDoneIfReady();
    UiRegistry::Instance().MakeDialogsTopmost();
}

void SPartCaption::PostStartupDoneIfReady() {
    // One unfinished step is enough to hold the message back; an empty map counts as ready.
    for (const auto& [step, done] : exit_flags_) {
        if (!done) return;
    }
    PostMessageW(MainHwnd(), kMsgStartupDone, 0, 0);
}

void SPartCaption::OnCommand(UINT notify_code, UINT control_id, LPARAM) {
    // Menu choices arrive with notify code 0; other notifications are ignored.
    if (notify_code != 0) return;
    switch (control_id) {
        case kCmdTutorial: OpenTutorial(); break;
        case kCmdFeedback: ShowFeedbackPage(TopWindow()); break;
        case kCmdCheckUpdate: CheckUpdateManual(); break;
        case kCmdAbout:
            if (account_.show_page) account_.show_page(AccountPage::kAbout, TopWindow());
            break;
        default: break;
    }
}

LRESULT SPartCaption::OnMessage(UINT message, WPARAM wparam, LPARAM lparam) {
    switch (message) {
        case kMsgCaptionPostStart: PostStart(); break;
        case kMsgReLogin:
            ShowLoginPage();
            // The user centre follows whatever the login page returned, even when that page could
            // not be shown.
            if (wparam == static_cast<WPARAM>(AccountPage::kUserCenter)) ShowUserInfoPage();
            break;
        case kMorvaneOpenLoginMessage:
            if (account_.urls) {
                account_.urls->OpenService(kProductTitle, L"pc_login", 0, account_.app_service_base.c_str());
            }
            break;
        case kMorvaneLoginResultMessage:
            // The code travels in lparam, and 0 means there is no result to show, so only the
            // account area is refreshed.
            if (lparam != 0 && ShowLoginResult(static_cast<int>(lparam))) ShowLoginPage();
            // A login that succeeded (or ended in a logout) shows in the account area.
            RefreshAccountArea();
            break;
        default: break;
    }
    return 0;
}

LRESULT SPartCaption::OnCopyData(WPARAM, LPARAM lparam) {
    // The record points into the sender's memory: only a window of this process may send it.
    const CopyDataRecord* record = ReceivedCopyDataRecord(reinterpret_cast<const COPYDATASTRUCT*>(lparam));
    if (!record || record->code != kCopyDataRunDialogScript || !record->text) return 0;
    // The flag is set only while ShowLoginPage is inside show_page, so a script that arrives at
    // any other time is dropped.
    if (login_page_open_ && account_.run_login_page_script) account_.run_login_page_script(record->text);
    return 0;
}

int SPartCaption::ConfirmClose(bool ask) {
    if (closing_for_update_ || !ask) return 1;
    SOUI::SDlgTipChina dialog(L"提示", L"是否关闭客户端?", L"", L"", L"确定", L"取消");
    return static_cast<int>(dialog.DoModal(TopWindow()));
}

void SPartCaption::ShowFeedbackPage(HWND owner) {
    if (account_.show_page) account_.show_page(AccountPage::kFeedback, owner);
}

bool SPartCaption::ShowMainMenu(SOUI::EventArgs&) {
    const SOUI::CRect button = menu_->GetWindowRect();
    const int scale = GetHostWnd()->GetHostScale();
    // The gap follows the host's scale: at 150 percent the 10 units become 15. The point is in
    // client coordinates until ClientToScreen converts it for the menu.
    POINT at{button.left, button.bottom + ScaleByPercent(kMenuGap, scale)};
    ClientToScreen(MainHwnd(), &at);
    SOUI::SMenuEx2 menu;
    if (menu.LoadMenu(kMenuResource)) menu.TrackPopupMenu(SOUI::TPM_LEFTALIGN, at.x, at.y, MainHwnd(), scale);
    return true;
}

bool SPartCaption::OnSignClick(SOUI::EventArgs&) {
    if (!account_.user || Text(account_.user->GetUserId()).empty()) {
        SOUI::SDlgTipChina dialog(kProductTitle, L"网络异常，请重启软件后重试！", L"", L"", L"确定", L"");
        dialog.DoModal(nullptr);
        // The normal close: open drawings are offered for saving before the viewer ends.
        PostMessageW(MainHwnd(), WM_CLOSE, 0, 0);
        return true;
    }
    // This login type goes straight to the user centre, without the device login check below.
    if (Text(account_.user->GetLoginType()) == L"8") {
        ShowUserInfoPage();
        return true;
    }
    int code = 0;
    // False means there is no device error to report; otherwise code holds the result to show, and
    // the login page opens only if the user asks to try again.
    if (!account_.user->GetDeviceLoginError(&code)) {
        ShowUserInfoPage();
    } else if (ShowLoginResult(code)) {
        ShowLoginPage();
    }
    return true;
}

bool SPartCaption::ShowLoginResult(int code) {
    // Static, so it covers every caption in the process. The dialog's own message loop can deliver
    // another result, and the false returned for it also keeps that caller from opening the login
    // page.
    static bool shown = false;
    if (shown) return false;
    const std::wstring display_id = account_.user ? Text(account_.user->GetDisplayId()) : std::wstring();
    const auto prompt = LoginResultPromptFor(code, display_id);
    // A code without a prompt, such as the success code 1, leaves before the flag is set and
    // before the logout.
    if (!prompt) return false;
    shown = true;
    bool again = false;
    SOUI::SDlgTipChina dialog;
    dialog.SetTitle(L"提示");
    for (const auto& line : prompt->lines) dialog.AddLine(line);
    dialog.SetOkText(prompt->ok_text).SetNoText(prompt->no_text);
    // Capturing locals by reference works because the callbacks run inside DoModal, while this
    // frame is alive. Returning true closes the dialog; the false returned by the service callback
    // keeps it open.
    dialog.SetOkCallback([&again] {
        again = true;
        return true;
    });
    if (prompt->no_opens_service) {
        dialog.SetNoCallback([this, &dialog] {
            // Takes the dialog out of the topmost band without moving or activating it, so that it
            // need not cover the service page opened next.
            SetWindowPos(dialog.GetHwnd(), HWND_NOTOPMOST, 0, 0, 0, 0,
                         SWP_NOMOVE | SWP_NOSIZE | SWP_NOOWNERZORDER | SWP_NOACTIVATE);
            OpenCustomerService();
            return false;
        });
    }
    dialog.DoModal(TopWindow());
    shown = false;
    // Runs whichever button was chosen, before the caller can open the login page, so a new login
    // starts from a logged-out state.
    Logout();
    return again;
}

int SPartCaption::ShowLoginPage() {
    if (!account_.show_page) return 1;
    try {
        if (account_.user) account_.user->SetLoginTrigger(L"0");
        login_page_open_ = true;
        const int result = account_.show_page(AccountPage::kLogin, TopWindow());
        login_page_open_ = false;
        RefreshAccountArea();
        return result;
    } catch (...) {
        // The page could not be shown: the account library takes the login from here.
        login_page_open_ = false;
        if (account_.set_login_trigger) account_.set_login_trigger(L"0", true);
        return 1;
    }
}

void SPartCaption::ShowUserInfoPage() {
    if (!account_.show_page) return;
    constexpr int kLoggedOutInPage = -2;
    // The page reports a logout made inside it by returning -2; other results leave the login as
    // it is.
    if (account_.show_page(AccountPage::kUserCenter, TopWindow()) == kLoggedOutInPage) Logout();
}

void SPartCaption::Logout() {
    if (account_.logout) account_.logout();
    RefreshAccountArea();
}

void SPartCaption::RefreshAccountArea() {
    SOUI::SCtrlPart* part = GetPartCtrl();
    if (!part || !sign_) return;
    // Bound() has to come first, because config and user are used below without null tests of
    // their own.
    if (!account_.Bound() || !account_.config->IsAccountUiEnabled()) {
        sign_->SetVisible(false);
        if (head_) head_->SetVisible(false);
    } else if (account_.user->IsLoggedIn()) {
        sign_->SetVisible(true);
        sign_->SetWindowText(main_window_ ? L"" : L"个人中心");
        sign_->SetToolTipText(L"个人中心");
        if (head_) {
            head_->SetAttribute(L"class", L"gcls_md_head_show");
            head_->SetVisible(true);
        }
    } else {
        sign_->SetVisible(true);
        sign_->SetAttribute(L"class", L"gts_md_btn_sign");
        sign_->SetWindowText(L"登录");
        sign_->SetToolTipText(L"点击登录");
        if (head_) {
            head_->SetAttribute(L"class", L"gcls_md_head_hide");
            head_->SetVisible(false);
        }
    }
    part->Invalidate();
}

void SPartCaption::OpenTutorial() {
    std::wstring address = account_.config ? Text(account_.config->GetValue(L"jcurl")) : std::wstring();
    if (address.empty()) address = account_.official_site + kTutorialPath;
    OpenWebAddress(nullptr, address);
}

void SPartCaption::CheckUpdateManual() {
    // Unlike the silent check at start-up, this one passes true and belongs to the top window,
    // which may be an open dialog.
    if (account_.check_for_update && account_.check_for_update(TopWindow(), true)) {
        closing_for_update_ = true;
        PostMessageW(MainHwnd(), WM_CLOSE, 0, 0);
    }
}

void SPartCaption::OpenCustomerService() {
    if (account_.urls) account_.urls->OpenService(kProductTitle, L"pc_button", 0, account_.app_service_base.c_str());
}
