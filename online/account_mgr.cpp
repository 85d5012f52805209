/*
 * Keeps one manager per process around the account library and turns the viewer's calls into calls
 * on the library's root object. Instance binds the library, the first InitAppInfo stores the
 * identity and sets the library up, and Start makes that call itself before it loads the server
 * configuration. The page methods put the current user id and theme into JSON and have the
 * library's builder join it to a service address, so they need the identity first. The usage
 * statistics borrow pointers from the library and are unbound before it goes.
 */
#include "online/account_mgr.h"

#include <cwctype>

#include "app/startup/service_settings.h"
#include "foundation/text_conversion.h"
#include "online/page_json.h"
#include "online/stat_params.h"
#include "platform/win32/message_box.h"
#include "ui/framework/theme.h"

namespace {

std::unique_ptr<CBLLAccountMgr> manager;
// Stands outside the manager, so Destroy does not clear it: the identity is taken once per
// process, not once per manager.
bool identityGiven = false;

// Copies a library string at once and turns null into empty text, since building a std::wstring
// from null is undefined.
std::wstring Text(const wchar_t* text) { return text ? text : L""; }

bool EqualsNoCase(const std::wstring& a, const std::wstring& b) {
    // Equal lengths make each index into a valid for b as well.
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (std::towlower(a[i]) != std::towlower(b[i])) return false;
    }
    return true;
}

}  // namespace

CBLLAccountMgr& CBLLAccountMgr::Instance() {
    if (!manager) manager.reset(new CBLLAccountMgr());
    return *manager;
}

void CBLLAccountMgr::Destroy() { manager.reset(); }

CBLLAccountMgr* CBLLAccountMgr::Existing() { return manager.get(); }

CBLLAccountMgr::CBLLAccountMgr() : library_(L"morvane.dll", {kMorvaneRootExport}) {
    const auto getExport = library_.Export<GetMorvaneExportFn>(kMorvaneRootExport);
    root_ = getExport ? getExport() : nullptr;
    if (!root_) {
        // Without the library (or its root) nothing online can work: the program cannot go on.
        MessageBoxW(nullptr, L"can't load morvane", L"Tip", MB_SYSTEMMODAL);
        // Ends the process at once, without running static destructors or atexit handlers.
        std::_Exit(-1);
    }
}

CBLLAccountMgr::~CBLLAccountMgr() {
    // The order matters: the statistics drop their borrowed pointers and the reporter stops while
    // the root still exists, and the root is released while the library is still loaded.
    StatParams::Instance().Bind(nullptr, nullptr);
    if (IMorvaneReporter* reporter = GetReporter()) reporter->Stop();
    root_->Release();
    library_.Free();
}

int CBLLAccountMgr::InitAppInfo(const std::array<std::wstring, 15>& identity) {
    if (identityGiven) return 0;
    identityGiven = true;
    // Stored before the library calls below, which read the config path and the site address back
    // through the getters.
    identity_ = identity;
    root_->GetLocalData();
    root_->SetConfigPath(GetConfigPath().c_str());
    root_->GetServerConfig()->SetOfficialSiteUrl(GetOfficialSiteUrlField().c_str());
    root_->InitProduct(identity_[2].c_str(), identity_[3].c_str(), identity_[4].c_str(), identity_[5].c_str(),
                       identity_[6].c_str(), false, identity_[14].c_str());
    // Usage events go out through this library's reporter while its switch says so.
    StatParams::Instance().Bind(GetServerConfig(), GetReporter());
    return 1;
}

bool CBLLAccountMgr::Start(HWND notifyWindow, const std::array<std::wstring, 14>& identity,
                           bool keepLastConfigOnFailure) {
    // Fourteen texts go into fifteen places, so full[14], the last text InitProduct receives,
    // stays empty on this path.
    std::array<std::wstring, 15> full;
    std::copy(identity.begin(), identity.end(), full.begin());
    // Changes nothing when the identity was given earlier; the texts at 7, 9 and 10 are still
    // taken from this call's argument.
    InitAppInfo(full);
    root_->SetNotifyWindow(notifyWindow);
    root_->SetServiceBaseUrl(identity[7].c_str(), 0);
    const std::wstring configUrl = Text(GetUrlBuilder()->GetConfigUrl(0));
    IMorvaneServerConfig* config = GetServerConfig();
    config->SetLoadOption(keepLastConfigOnFailure);
    const bool loaded = config->Load(configUrl.c_str());
    // Compared as text, so "01" or "1 " does not count. The switch is read even after a failed
    // Load, so the reporter can start although the method returns false.
    if (Text(config->GetReportSwitch()) == L"1") {
        IMorvaneReporter* reporter = GetReporter();
        reporter->SetAppId(identity[9].c_str());
        reporter->SetAppKey(identity[10].c_str());
        reporter->Start();
        reporter->SetOption(0);
    }
    return loaded;
}

void CBLLAccountMgr::StartLogin(bool autoLogin) {
    IMorvaneUserInfo* user = GetUserInfo();
    if (!user) return;
    RestoreUser();
    user->SetLoginTrigger(L"1");
    user->SetAutoLogin(autoLogin);
    // Holds only if the user object still reports no id after RestoreUser; the saved id is then
    // overwritten with empty text.
    if (Text(user->GetUserId()).empty()) GetLocalData()->SaveUserId(spare_.c_str());
}

void CBLLAccountMgr::RestoreUser() {
    IMorvaneUserInfo* user = GetUserInfo();
    if (!user) return;
    std::wstring id = Text(GetLocalData()->GetSavedUserId());
    if (!id.empty()) {
        user->SetUserId(id.c_str(), true);
        // Read back rather than assumed: if the user object reports no id now, the default id
        // below is used. A saved "u42" that is reported back skips that step.
        id = Text(user->GetUserId());
    }
    if (id.empty()) {
        id = Text(user->GetDefaultUserId());
        user->SetUserId(id.c_str(), true);
    }
}

void CBLLAccountMgr::Logout() {
    if (IMorvaneUserInfo* user = GetUserInfo()) user->Logout();
}

void CBLLAccountMgr::SetLoginTrigger(const std::wstring& trigger, bool flag) {
    IMorvaneUserInfo* user = GetUserInfo();
    if (!user) return;
    user->SetLoginTrigger(trigger.c_str());
    user->SetTriggerFlag(flag);
}

std::wstring CBLLAccountMgr::UserId() const { return Text(GetUserInfo()->GetUserId()); }

std::wstring CBLLAccountMgr::GetLoginUrl() const {
    const std::wstring json = LoginPageJson(UserId(), SOUI::GetThemeName());
    return Text(GetUrlBuilder()->BuildUrl(json.c_str(), L"Index/UserLogin/DoMergeLogin?", GetAppServerUrl().c_str()));
}

std::wstring CBLLAccountMgr::GetUserCenterUrl() const {
    const bool deviceLogin = EqualsNoCase(Text(GetUserInfo()->GetLoginType()), L"8");
    const std::wstring json = UserCenterPageJson(UserId(), SOUI::GetThemeName(), deviceLogin);
    return Text(
        GetUrlBuilder()->BuildUrl(json.c_str(), L"Index/UserLogin/UserCenterMid?", GetAppServerUrl().c_str()));
}

std::wstring CBLLAccountMgr::GetAboutUrl() const {
    const std::wstring json = AboutPageJson(UserId(), SOUI::GetThemeName());
    return Text(GetUrlBuilder()->BuildUrl(json.c_str(), L"Index/UserLogin/About?", GetAppServerUrl().c_str()));
}

std::wstring CBLLAccountMgr::GetFeedbackUrl() const {
    std::wstring session = Text(GetReporter()->GetSessionId());
    // Stands in for a missing session id, so the page's JSON does not carry an empty one.
    if (session.empty()) session = L"isNothing";
    const std::wstring json = FeedbackPageJson(UserId(), SOUI::GetThemeName(), session);
    // Read on each call, so a changed config file shows in the next address without a restart.
    const ServiceSettings settings = ReadServiceSettings(GetConfigPath());
    const wchar_t* path = L"QuestionAdvice/questionAdvice?";
    // Points into settings, which must stay alive until the address is built.
    const wchar_t* base = settings.feedbackServiceUrl.c_str();
    // Without a key the page goes unsigned: a signature with no key would prove nothing.
    if (settings.feedbackKey.empty()) return Text(GetUrlBuilder()->BuildUrl(json.c_str(), path, base));
    return Text(GetUrlBuilder()->BuildSignedUrl(json.c_str(), path, base, settings.feedbackKey.c_str()));
}
