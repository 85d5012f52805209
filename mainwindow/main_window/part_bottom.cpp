#include "mainwindow/main_window/part_bottom.h"

#include "foundation/copy_data.h"
#include "foundation/text_conversion.h"
#include "foundation/wide_json.h"
#include "mainwindow/main_window/main_window_messages.h"
#include "mainwindow/main_window/web_address.h"
#include "online/version_compare.h"
#include "platform/partners/morvane_export.h"
#include "platform/soui/host_wnd.h"
#include "platform/webview/web_engine.h"
#include "platform/webview/wke.h"
#include "platform/win32/message_loop.h"
#include "platform/win32/program_version.h"
#include "ui/controls/wke_webkit.h"
#include "ui/framework/theme.h"

namespace {

std::wstring Text(const wchar_t* text) { return text ? text : L""; }

}  // namespace

SPartBottom::SPartBottom(SOUI::SHostWnd* host, SOUI::SCtrlPart* part, AccountLink account)
    : ISCtrlPartHandler(host, part), account_(std::move(account)) {
    if (account_.make_advert_bridge) advert_bridge_ = account_.make_advert_bridge();
}

SPartBottom::~SPartBottom() = default;

void SPartBottom::OnInit() {
    SOUI::SCtrlPart* part = GetPartCtrl();
    if (!part) return;
    SetupAdvertStrip();
    site_button_ = part->FindChildByName(L"btn_web");
    service_button_ = part->FindChildByName(L"btn_customer");
    update_button_ = part->FindChildByName(L"btn_update");
    version_ = part->FindChildByName(L"version");
    ApplyButtonSkins();
    if (site_button_) site_button_->GetEventSet().Subscribe(SOUI::EVT_CMD, this, &SPartBottom::OnWebClick);
    if (service_button_) service_button_->GetEventSet().Subscribe(SOUI::EVT_CMD, this, &SPartBottom::OnCustomerClick);
    if (update_button_) update_button_->GetEventSet().Subscribe(SOUI::EVT_CMD, this, &SPartBottom::OnUpdateClick);
    if (version_) version_->SetWindowText(L"版本号：v" VELMORA_VERSION);
    if (update_button_) {
        const std::wstring latest = account_.config ? Text(account_.config->GetLatestVersion()) : std::wstring();
        update_button_->SetVisible(CompareVersions(latest, L"" VELMORA_VERSION) > 0);
    }
    ui_built_ = true;
}

void SPartBottom::SetupAdvertStrip() {
    advert_ = GetPartCtrl()->FindChildByName2<SOUI::SWkeWebkit>(L"ui_ad");
    if (!advert_) return;
    advert_->GetEventSet().Subscribe(SOUI::EVT_WKE_NOTIFY, this, &SPartBottom::OnAdvertNotify);
    if (account_.Bound() && account_.config->IsAdvertEnabled()) {
        const std::wstring json = JsonTextFromPairs({{L"theme", SOUI::GetThemeName()}, {L"dev", L"soui"}});
        const std::wstring url =
            Text(account_.urls->BuildUrl(json.c_str(), kAdvertPath, account_.advert_service_base.c_str()));
        if (IsWebAddress(url)) {
            // The advert page may call the strip's click function, and nothing else.
            velmora::webview::AllowFunctionsFor(W2Utf8(url), {CBLLAdvertiseUI::kClickFunction});
            advert_->SetAttribute(L"url", url);
        } else {
            advert_->SetVisible(false);
        }
    } else {
        advert_->SetVisible(false);
    }
    if (advert_bridge_) {
        advert_bridge_->SetWebView(advert_);
        advert_bridge_->SetNotifyWnd(GetHostWnd()->GetHwnd());
        advert_bridge_->SetAdvertiseUI(this);
        advert_bridge_->BindJsFunctions();
    }
}

void SPartBottom::OnAdvertiseClick(CBLLAdvertiseUI* bridge) {
    IBLLAdvertiseMgr* manager = bridge ? bridge->GetManager() : nullptr;
    if (manager && account_.user) manager->SetUserId(account_.user->GetUserId());
}

bool SPartBottom::OnAdvertNotify(SOUI::EventWkeNotify& args) {
    constexpr int kShowStrip = 1;
    constexpr int kHideStrip = 2;
    if (args.code == kShowStrip) advert_->SetVisible(true);
    if (args.code == kHideStrip) advert_->SetVisible(false);
    return false;
}

bool SPartBottom::OnWebClick(SOUI::EventArgs&) {
    std::wstring address = account_.config ? Text(account_.config->GetOfficialSiteUrl()) : std::wstring();
    if (address.empty()) address = account_.official_site;
    OpenWebAddress(GetHostWnd()->GetHwnd(), address);
    return true;
}

bool SPartBottom::OnCustomerClick(SOUI::EventArgs&) {
    OpenCustomerService();
    return true;
}

int SPartBottom::OpenCustomerService() {
    if (!account_.urls) return 0;
    return account_.urls->OpenService(L"VelmoraCAD看图", L"pc_button", 0, account_.app_service_base.c_str()) ? 1 : 0;
}

bool SPartBottom::OnUpdateClick(SOUI::EventArgs&) {
    // The caption runs the check, telling the user when the version is up to date.
    PostMessageW(GetHostWnd()->GetHwnd(), WM_COMMAND, MAKEWPARAM(kCmdCheckUpdate, 0), 0);
    return true;
}

void SPartBottom::SetButtonSkins(const std::wstring& site, const std::wstring& service, const std::wstring& update) {
    const std::wstring* names[] = {&site, &service, &update};
    for (int i = 0; i < 3; ++i) {
        if (!names[i]->empty()) skins_[i] = *names[i];
    }
    if (ui_built_) ApplyButtonSkins();
}

void SPartBottom::ApplyButtonSkins() {
    SOUI::SWindow* buttons[] = {site_button_, service_button_, update_button_};
    for (int i = 0; i < 3; ++i) {
        if (buttons[i] && !skins_[i].empty()) buttons[i]->SetAttribute(L"skin", skins_[i]);
    }
}

LRESULT SPartBottom::OnCopyData(WPARAM, LPARAM lparam) {
    // The record points into the sender's memory: only a window of this process may send it.
    const CopyDataRecord* record = ReceivedCopyDataRecord(reinterpret_cast<const COPYDATASTRUCT*>(lparam));
    if (!record || record->code != kCopyDataBottomBarScript || !record->text || !advert_) return 0;
    if (const wkeWebView view = advert_->GetWebView()) wkeRunJSW(view, record->text);
    return 0;
}
