#pragma once
// The viewer page's application side in the program: the application controller's open
// drawings, read history, options and windows, and the viewer's toast.

#include <memory>

#include "mainwindow/viewer_page/viewer_page_host.h"

class COpenDrawingList;
class CMgrHistory;

class ControllerPageHost : public IViewerPageHost {
public:
    ControllerPageHost(COpenDrawingList& list, CMgrHistory& history) : list_(list), history_(history) {}

    CCadConsole* CurrentConsole() override;
    HWND DialogOwner() override;
    bool OpenFile(const std::wstring& path) override;
    void OpenFilesByDialog() override;
    COpenendStatus* CurrentStatus() override;
    void ConvertCurrentTangent() override;
    std::vector<CCadConsole*> OpenConsoles() override;
    std::vector<std::wstring> RecentFiles() override;
    void ForgetRecentFile(const std::wstring& path) override;
    void ShowConvertWindow() override;
    void FollowSavedAs(CCadConsole& console) override;
    void ShowToast(const std::wstring& text) override;
    void ReportFunctionClick(int id) override;
    void ReportRenderTime(CCadConsole& console, int milliseconds) override;
    void SetDimScale(int numerator, int denominator) override;
    int ShowDimensionOptions() override;
    void ShowLayerDialog(CCadConsole& console) override;
    int ShowTextOptions(CCadConsole& console, CStatuFun& state) override;
    void RunTextSearch(CCadConsole& console, SOUI::SWindow* drawingArea, std::function<void()>& closer) override;

private:
    // The list's own reference to the console, which the dialogs keep while they run.
    std::shared_ptr<CCadConsole> Shared(CCadConsole& console) const;

    COpenDrawingList& list_;
    CMgrHistory& history_;
};
