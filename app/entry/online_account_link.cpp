#include "app/entry/online_account_link.h"

#include <algorithm>
#include <array>

#include "app/core/data_folder.h"
#include "app/startup/service_settings.h"
#include "online/account_mgr.h"
#include "online/advertise_ui.h"
#include "online/dlg_wke.h"
#include "online/update_checker.h"
#include "platform/webview/wke.h"

namespace {

// The login page while it is shown: the account library may run a script in it.
SOUI::SDlgWke* g_login_page = nullptr;

bool StartAccountService(HWND main_window) {
    CBLLAccountMgr& account = CBLLAccountMgr::Instance();
    std::array<std::wstring, 14> identity;
    std::copy_n(account.GetIdentity().begin(), identity.size(), identity.begin());
    return account.Start(main_window, identity, true);
}

int ShowAccountPage(AccountPage page, HWND owner) {
    SOUI::SDlgWke dialog;
    dialog.SetPageMode(owner, static_cast<int>(page));
    SOUI::SDlgWke* const outer = g_login_page;
    if (page == AccountPage::kLogin) g_login_page = &dialog;
    const int result = static_cast<int>(dialog.DoModal(owner));
    g_login_page = outer;
    return result;
}

void RunLoginPageScript(const std::wstring& script) {
    if (!g_login_page) return;
    if (const wkeWebView view = g_login_page->GetWebView()) wkeRunJSW(view, script.c_str());
}

}  // namespace

AccountLink MakeOnlineAccountLink() {
    CBLLAccountMgr& account = CBLLAccountMgr::Instance();
    AccountLink link;
    link.user = account.GetUserInfo();
    link.config = account.GetServerConfig();
    link.urls = account.GetUrlBuilder();
    link.app_service_base = account.GetAppServerUrl();
    link.official_site = account.GetOfficialSiteUrlField();
    link.advert_service_base = ReadServiceSettings(GetConfigIniPath()).advertServiceUrl;
    link.start = &StartAccountService;
    link.can_run = [] { return CBLLAccountMgr::Instance().CanRun(); };
    link.start_login = [] { CBLLAccountMgr::Instance().StartLogin(true); };
    link.set_login_trigger = [](const std::wstring& trigger, bool flag) {
        CBLLAccountMgr::Instance().SetLoginTrigger(trigger, flag);
    };
    link.logout = [] {
        CBLLAccountMgr& manager = CBLLAccountMgr::Instance();
        manager.Logout();
        manager.RestoreUser();
    };
    link.show_page = &ShowAccountPage;
    link.run_login_page_script = &RunLoginPageScript;
    link.check_for_update = [](HWND owner, bool tell_up_to_date) {
        return CUpdateChecker().CheckForUpdate(owner, CBLLAccountMgr::Instance().GetAppServerUrl(), tell_up_to_date);
    };
    link.make_advert_bridge = [] { return std::make_unique<CBLLAdvertiseUI>(); };
    return link;
}
