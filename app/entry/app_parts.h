#pragma once
// The windows, pages and dialogs the controller drives, made here where every folder is known.
// Each window's maker is filled in where that window is built; until then it makes nothing and
// the controller runs without it.

#include "app/controller/app_windows.h"

class CAppParts final : public IAppParts {
public:
    std::unique_ptr<IMainWindow> MakeMainWindow() override;
    std::unique_ptr<IConvertWindow> MakeConvertWindow() override;
    std::unique_ptr<IBllMdl> MakeHomePage(CMgrHistory& history) override;
    std::unique_ptr<IViewerPageMdl> MakeViewerPage(COpenDrawingList& list, CMgrHistory& history) override;
    void RunOptionsDialog(COptionCommon& options, int button_flag, int first_page) override;
    void ShowFailureSummary(const FailedFileMap& failures, int total, int mode) override;
    ReadAppInfo GetReadAppInfo() override;
    void ReportOpenResult(const CMgrReadResult& result) override;
};
