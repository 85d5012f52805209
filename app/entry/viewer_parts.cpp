#include "app/entry/viewer_parts.h"

#include "app/controller/bll_main.h"
#include "app/entry/app_parts.h"
#include "app/startup/startup_pipe.h"
#include "drawing/realwnd_mgr.h"
#include "online/account_mgr.h"
#include "online/dump_catch.h"

CViewerParts::CViewerParts() = default;
CViewerParts::~CViewerParts() = default;

void CViewerParts::InitAccount(const AccountIdentity& identity) { CBLLAccountMgr::Instance().InitAppInfo(identity); }

void CViewerParts::DestroyAccount() { CBLLAccountMgr::Destroy(); }

void CViewerParts::StartCrashCatcher() {
    crashCatcher_ = std::make_unique<CTolvaneDll>();
    // The catcher keeps calling its observer until the process has ended, static destruction
    // included, so the observer is never destroyed.
    static auto* observer = new CBLLDumpCatchUpload();
    RegisterCrashObserver(*crashCatcher_, *observer);
    ReportEarlierCrash();
}

void CViewerParts::StopCrashCatcher() { crashCatcher_.reset(); }

std::unique_ptr<SOUI::IRealWndHandler> CViewerParts::MakeRealWindowHandler() { return std::make_unique<CRealwndMgr>(); }

void CViewerParts::RunController(SOUI::SApplication& app, std::vector<std::wstring> arguments) {
    // The splash shows until the main window is ready to be shown; its caption ends it.
    CStartupPipe::Instance().Start(kSplashResourceFolder);
    CBllMain* controller = CBllMain::Instance();
    controller->SetParts(std::make_unique<CAppParts>());
    controller->Run(&app, arguments);
}

void CViewerParts::DeleteController() { DeleteBllMain(); }
