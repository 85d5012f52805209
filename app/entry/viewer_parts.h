#pragma once
// What the start-up asks of the later layers, wired to the real ones: the account library, the
// crash catcher, the drawing views and the application controller with the windows.

#include <memory>

#include "app/startup/viewer_startup.h"

class CTolvaneDll;

class CViewerParts final : public IViewerParts {
public:
    CViewerParts();
    ~CViewerParts() override;

    void InitAccount(const AccountIdentity& identity) override;
    void DestroyAccount() override;
    void StartCrashCatcher() override;
    void StopCrashCatcher() override;
    std::unique_ptr<SOUI::IRealWndHandler> MakeRealWindowHandler() override;
    void RunController(SOUI::SApplication& app, std::vector<std::wstring> arguments) override;
    void DeleteController() override;

private:
    std::unique_ptr<CTolvaneDll> crashCatcher_;
};
