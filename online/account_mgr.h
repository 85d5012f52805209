#pragma once
// The viewer's account component: it binds the account library (a missing library ends the
// program, since nothing online works without it) and hands it the viewer's identity once.
// UI thread only.

#include <array>
#include <memory>
#include <string>

#include "platform/partners/morvane_export.h"
#include "platform/partners/partner_library.h"

class CBLLAccountMgr {
public:
    // The manager, made (and the library bound) on the first call.
    static CBLLAccountMgr& Instance();
    static void Destroy();

    ~CBLLAccountMgr();
    CBLLAccountMgr(const CBLLAccountMgr&) = delete;
    CBLLAccountMgr& operator=(const CBLLAccountMgr&) = delete;

    // The fifteen identity texts: product word, config path, three product codes, application
    // key, three service addresses, statistics id, reporter key, four spare texts. 1 on the
    // first call of the process, which stores them and sets the library up; 0 afterwards,
    // changing nothing.
    int InitAppInfo(const std::array<std::wstring, 15>& identity);

    const std::wstring& GetProductName() const { return identity_[0]; }
    const std::wstring& GetConfigPath() const { return identity_[1]; }
    const std::wstring& GetAppServerUrl() const { return identity_[6]; }
    const std::wstring& GetOfficialSiteUrlField() const { return identity_[8]; }

    IMorvaneExport* GetExport() const { return root_; }
    IMorvaneProductInfo* GetProductInfo() const { return root_ ? root_->GetProductInfo() : nullptr; }
    IMorvaneUserInfo* GetUserInfo() const { return root_ ? root_->GetUserInfo() : nullptr; }
    IMorvaneReporter* GetReporter() const { return root_ ? root_->GetReporter() : nullptr; }

private:
    CBLLAccountMgr();

    velmora::partners::PartnerLibrary library_;
    IMorvaneExport* root_ = nullptr;
    std::array<std::wstring, 15> identity_;
};
