#include "mainwindow/viewer_page/controller_page_host.h"

#include "app/controller/app_windows.h"
#include "app/controller/bll_main.h"
#include "app/controller/history_data.h"
#include "app/controller/open_drawing_list.h"
#include "app/controller/option_common.h"
#include "app/core/toast_instance.h"
#include "commands/console/cad_console.h"
#include "drawing/cad_data.h"
#include "mainwindow/dialogs/dlg_option_common.h"
#include "mainwindow/dialogs/dlg_option_layer.h"
#include "mainwindow/dialogs/dlg_option_text.h"
#include "mainwindow/dialogs/dlg_search_text.h"
#include "mainwindow/viewer_page/statu_fun.h"
#include "online/stat_params.h"
#include "platform/win32/win32.h"
#include "ui/framework/toast.h"
#include "ui/framework/ui_registry.h"

CCadConsole* ControllerPageHost::CurrentConsole() { return list_.Current().get(); }

HWND ControllerPageHost::DialogOwner() { return UiRegistry::Instance().GetMainWnd(); }

bool ControllerPageHost::OpenFile(const std::wstring& path) { return CBllMain::Instance()->OpenFile(path); }

void ControllerPageHost::OpenFilesByDialog() { CBllMain::Instance()->OpenFilesByDialog(); }

COpenendStatus* ControllerPageHost::CurrentStatus() { return list_.CurrentStatus().get(); }

void ControllerPageHost::ConvertCurrentTangent() { CBllMain::Instance()->ConvertCurrentTangent(); }

std::vector<CCadConsole*> ControllerPageHost::OpenConsoles() {
    std::vector<CCadConsole*> consoles;
    for (std::size_t i = 0; i < list_.Count(); ++i) consoles.push_back(list_.At(std::int32_t(i)).get());
    return consoles;
}

std::vector<std::wstring> ControllerPageHost::RecentFiles() {
    std::vector<std::wstring> paths;
    const auto& all = history_.All();
    for (std::int32_t row = 0; all && row < all->GetCount(); ++row) paths.push_back(all->GetItem(row)->path);
    return paths;
}

void ControllerPageHost::ForgetRecentFile(const std::wstring& path) { CBllMain::Instance()->RemoveFromHistory(path); }

void ControllerPageHost::ShowConvertWindow() { CBllMain::Instance()->ShowConvertWindow(); }

void ControllerPageHost::FollowSavedAs(CCadConsole& console) {
    history_.Add(console.GetCadData()->GetFilePath());
    if (IMainWindow* window = CBllMain::Instance()->GetMainWindow()) window->SyncTabs(list_);
}

void ControllerPageHost::ShowToast(const std::wstring& text) { ToastInstance().Show(text, L""); }

void ControllerPageHost::ReportFunctionClick(int id) { StatParams::Instance().ReportFunctionClick(id); }

void ControllerPageHost::ReportRenderTime(CCadConsole& console, int milliseconds) {
    StatParams::Instance().ReportRenderTime(console.GetCadData()->GetFilePath(), milliseconds);
}

void ControllerPageHost::SetDimScale(int numerator, int denominator) {
    CBllMain::Instance()->GetOptions().SetDimScale(numerator, denominator);
}

std::shared_ptr<CCadConsole> ControllerPageHost::Shared(CCadConsole& console) const {
    for (std::size_t i = 0; i < list_.Count(); ++i)
        if (list_.At(std::int32_t(i)).get() == &console) return list_.At(std::int32_t(i));
    return nullptr;
}

// The common options on their dimension page, with the button that picks the scale on screen.
int ControllerPageHost::ShowDimensionOptions() {
    SOUI::SDlgOptionCommon dialog(&CBllMain::Instance()->GetOptions(), true, SOUI::SDlgOptionCommon::kDimensionPage);
    return int(dialog.DoModalOnTopWindow());
}

void ControllerPageHost::ShowLayerDialog(CCadConsole& console) {
    if (std::shared_ptr<CCadConsole> shared = Shared(console)) {
        SOUI::SDlgOptionLayer dialog(shared);
        dialog.DoModalOnTopWindow();
    }
}

int ControllerPageHost::ShowTextOptions(CCadConsole& console, CStatuFun& state) {
    std::shared_ptr<CCadConsole> shared = Shared(console);
    if (!shared) return 0;
    SOUI::SDlgOptionText dialog(shared, &state);
    return int(dialog.DoModalOnTopWindow());
}

void ControllerPageHost::RunTextSearch(CCadConsole& console, SOUI::SWindow* drawingArea, std::function<void()>& closer) {
    std::shared_ptr<CCadConsole> shared = Shared(console);
    if (!shared) return;
    SOUI::SDlgSearchText dialog;
    closer = [&dialog] {
        if (dialog.GetHwnd()) PostMessageW(dialog.GetHwnd(), WM_CLOSE, 0, 0);
    };
    dialog.Run(shared, drawingArea);
    closer = nullptr;
}
