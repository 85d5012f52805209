#include "online/account_mgr.h"

#include <cstdlib>

#include "platform/win32/message_box.h"

namespace {

std::unique_ptr<CBLLAccountMgr> manager;
bool identityGiven = false;

}  // namespace

CBLLAccountMgr& CBLLAccountMgr::Instance() {
    if (!manager) manager.reset(new CBLLAccountMgr());
    return *manager;
}

void CBLLAccountMgr::Destroy() { manager.reset(); }

CBLLAccountMgr::CBLLAccountMgr() : library_(L"morvane.dll", {kMorvaneRootExport}) {
    const auto getExport = library_.Export<GetMorvaneExportFn>(kMorvaneRootExport);
    root_ = getExport ? getExport() : nullptr;
    if (!root_) {
        MessageBoxW(nullptr, L"can't load morvane", L"Tip", MB_SYSTEMMODAL);
        std::_Exit(-1);
    }
}

CBLLAccountMgr::~CBLLAccountMgr() {
    if (IMorvaneReporter* reporter = GetReporter()) reporter->Stop();
    root_->Release();
    library_.Free();
}

int CBLLAccountMgr::InitAppInfo(const std::array<std::wstring, 15>& identity) {
    if (identityGiven) return 0;
    identityGiven = true;
    identity_ = identity;
    root_->GetLocalData();
    root_->SetConfigPath(GetConfigPath().c_str());
    root_->GetServerConfig()->SetOfficialSiteUrl(GetOfficialSiteUrlField().c_str());
    root_->InitProduct(identity_[2].c_str(), identity_[3].c_str(), identity_[4].c_str(), identity_[5].c_str(),
                       identity_[6].c_str(), false, identity_[14].c_str());
    return 1;
}
