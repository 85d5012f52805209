#pragma once
// An account service for the bars' tests: the account library's interfaces answering from
// fields the test sets, and the pages it would show recorded.

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "mainwindow/main_window/account_link.h"
#include "platform/partners/morvane_export.h"

namespace velmora::testing {

class FakeAccount : public IMorvaneUserInfo, public IMorvaneServerConfig, public IMorvaneUrlBuilder {
public:
    // IMorvaneUserInfo
    const wchar_t* GetUserId() override { return user_id.c_str(); }
    const wchar_t* GetLoginType() override { return login_type.c_str(); }
    void SetLoginTrigger(const wchar_t*) override {}
    bool IsLoggedIn() override { return logged_in; }
    void SetAutoLogin(bool) override {}
    void SetUserId(const wchar_t*, bool) override {}
    void SetTriggerFlag(bool) override {}
    void Logout() override {}
    const wchar_t* GetDefaultUserId() override { return L""; }
    const wchar_t* GetDisplayId() override { return display_id.c_str(); }
    bool GetDeviceLoginError(int*) override { return false; }
    // IMorvaneServerConfig
    const wchar_t* GetLatestVersion() override { return latest_version.c_str(); }
    bool IsAccountUiEnabled() override { return true; }
    const wchar_t* GetOfficialSiteUrl() override { return L""; }
    void SetOfficialSiteUrl(const wchar_t*) override {}
    bool IsAdvertEnabled() override { return adverts; }
    const wchar_t* GetReportSwitch() override { return L"0"; }
    const wchar_t* GetValue(const wchar_t* name) override {
        const auto it = values.find(name);
        return it == values.end() ? nullptr : it->second.c_str();
    }
    bool Load(const wchar_t*) override { return true; }
    void SetLoadOption(bool) override {}
    // IMorvaneUrlBuilder
    const wchar_t* GetConfigUrl(int) override { return L""; }
    const wchar_t* BuildUrl(const wchar_t* json, const wchar_t* path, const wchar_t*) override {
        built_urls.push_back(std::wstring(json) + L" " + path);
        return L"https://ad.test/newClientAd";
    }
    bool OpenService(const wchar_t*, const wchar_t* action, int, const wchar_t*) override {
        services.emplace_back(action);
        return true;
    }
    const wchar_t* BuildSignedUrl(const wchar_t*, const wchar_t*, const wchar_t*, const wchar_t*) override {
        return L"";
    }
    const wchar_t* GetSystemInfo() override { return L""; }

    AccountLink Link() {
        AccountLink link;
        link.user = this;
        link.config = this;
        link.urls = this;
        link.official_site = L"https://www.example.com";
        link.start = [this](HWND main_window) {
            started_with = main_window;
            return start_result;
        };
        link.start_login = [this] { ++login_starts; };
        link.make_advert_bridge = make_advert_bridge;
        link.logout = [this] { ++logouts; };
        link.check_for_update = [this](HWND owner, bool tell) {
            update_checks.push_back(tell);
            update_owners.push_back(owner);
            return updater_starts;
        };
        return link;
    }

    std::wstring user_id = L"u1";
    std::wstring login_type = L"1";
    std::wstring display_id = L"U-7781";
    std::wstring latest_version = L"2.3.5";
    bool logged_in = false;
    bool updater_starts = false;
    bool start_result = true;
    std::function<std::unique_ptr<CBLLAdvertiseUI>()> make_advert_bridge;
    HWND started_with = nullptr;
    int login_starts = 0;
    bool adverts = false;
    std::vector<std::wstring> built_urls;
    std::map<std::wstring, std::wstring> values;
    int logouts = 0;
    std::vector<bool> update_checks;
    std::vector<HWND> update_owners;  // the window each check's question belongs to
    std::vector<std::wstring> services;
};

}  // namespace velmora::testing
