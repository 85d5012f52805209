#pragma once
// The viewer's account component: it binds the account library (a missing library ends the
// program, since nothing online works without it), hands it the viewer's identity once, starts
// the account service and builds the addresses of the service's pages. UI thread only.

#include <array>
#include <memory>
#include <string>

#include "platform/partners/morvane_export.h"
#include "platform/partners/partner_library.h"
#include "platform/win32/window_types.h"

class CBLLAccountMgr {
public:
    // The manager, made (and the library bound) on the first call.
    static CBLLAccountMgr& Instance();
    static void Destroy();
    // The manager when it has been made, else null (for callers that must not bind the library,
    // such as the crash report).
    static CBLLAccountMgr* Existing();

    ~CBLLAccountMgr();
    CBLLAccountMgr(const CBLLAccountMgr&) = delete;
    CBLLAccountMgr& operator=(const CBLLAccountMgr&) = delete;

    // The fifteen identity texts: product word, config path, three product codes, application
    // key, app service address, second service address, official site, statistics id, reporter
    // key, four spare texts. 1 on the first call of the process, which stores them and sets the
    // library up; 0 afterwards, changing nothing.
    int InitAppInfo(const std::array<std::wstring, 15>& identity);

    // Starts the account service: the notify window gets the library's messages, the server
    // configuration is loaded from the service, and the usage reporter starts when the
    // configuration's report switch is exactly "1". The first fourteen identity texts are
    // passed again (only the second service address, the statistics id and the reporter key are
    // read here). The result of loading the configuration.
    bool Start(HWND notifyWindow, const std::array<std::wstring, 14>& identity, bool keepLastConfigOnFailure);
    bool CanRun() const { return true; }
    // Restores the local user and asks the library for a login at start.
    void StartLogin(bool autoLogin);
    void RestoreUser();
    void Logout();
    void SetLoginTrigger(const std::wstring& trigger, bool flag);

    // The identity as the first call of InitAppInfo gave it.
    const std::array<std::wstring, 15>& GetIdentity() const { return identity_; }
    const std::wstring& GetProductName() const { return identity_[0]; }
    const std::wstring& GetConfigPath() const { return identity_[1]; }
    const std::wstring& GetAppServerUrl() const { return identity_[6]; }
    const std::wstring& GetOfficialSiteUrlField() const { return identity_[8]; }
    // Never assigned: the empty text saved as the user id when none exists.
    const std::wstring& GetSpareString() const { return spare_; }

    IMorvaneExport* GetExport() const { return root_; }
    IMorvaneLocalData* GetLocalData() const { return root_ ? root_->GetLocalData() : nullptr; }
    IMorvaneUrlBuilder* GetUrlBuilder() const { return root_ ? root_->GetUrlBuilder() : nullptr; }
    IMorvaneServerConfig* GetServerConfig() const { return root_ ? root_->GetServerConfig() : nullptr; }
    IMorvaneProductInfo* GetProductInfo() const { return root_ ? root_->GetProductInfo() : nullptr; }
    IMorvaneUserInfo* GetUserInfo() const { return root_ ? root_->GetUserInfo() : nullptr; }
    IMorvaneReporter* GetReporter() const { return root_ ? root_->GetReporter() : nullptr; }

    // Addresses of the service's pages for the current user and theme.
    std::wstring GetLoginUrl() const;
    std::wstring GetUserCenterUrl() const;
    std::wstring GetAboutUrl() const;
    std::wstring GetFeedbackUrl() const;

private:
    CBLLAccountMgr();
    std::wstring UserId() const;

    velmora::partners::PartnerLibrary library_;
    IMorvaneExport* root_ = nullptr;
    std::array<std::wstring, 15> identity_;
    std::wstring spare_;
};
