#include "mainwindow/viewer_page/controller_page_host.h"

#include "app/controller/app_windows.h"
#include "app/controller/bll_main.h"
#include "app/controller/history_data.h"
#include "app/controller/open_drawing_list.h"
#include "app/controller/option_common.h"
#include "app/core/toast_instance.h"
#include "mainwindow/dialogs/dlg_option_layer.h"
#include "ui/framework/toast.h"
#include "ui/framework/ui_registry.h"

namespace {
// The options dialog with its "在屏幕上指定" button, opened on its dimension page.
constexpr int kShowSetScaleButton = 1;
constexpr int kDimensionPage = 1;
}  // namespace

CCadConsole* ControllerPageHost::CurrentConsole() { return list_.Current().get(); }

HWND ControllerPageHost::DialogOwner() { return UiRegistry::Instance().GetMainWnd(); }

bool ControllerPageHost::OpenFile(const std::wstring& path) { return CBllMain::Instance()->OpenFile(path); }

void ControllerPageHost::OpenFilesByDialog() { CBllMain::Instance()->OpenFilesByDialog(); }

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

void ControllerPageHost::ShowToast(const std::wstring& text) { ToastInstance().Show(text, L""); }

// The usage events go out through the online services, which the page does not reach yet.
void ControllerPageHost::ReportFunctionClick(int) {}

void ControllerPageHost::SetDimScale(int numerator, int denominator) {
    CBllMain::Instance()->GetOptions().SetDimScale(numerator, denominator);
}

int ControllerPageHost::ShowDimensionOptions() {
    CBllMain& controller = *CBllMain::Instance();
    if (IAppParts* parts = controller.Parts()) parts->RunOptionsDialog(controller.GetOptions(), kShowSetScaleButton, kDimensionPage);
    return 0;
}

void ControllerPageHost::ShowLayerDialog(CCadConsole& console) {
    for (std::size_t i = 0; i < list_.Count(); ++i)
        if (list_.At(std::int32_t(i)).get() == &console) {
            SOUI::SDlgOptionLayer dialog(list_.At(std::int32_t(i)));
            dialog.DoModalOnTopWindow();
            return;
        }
}

// The text options and text search dialogs are not made yet: the text command is not started
// and the search shows nothing.
int ControllerPageHost::ShowTextOptions(CCadConsole&, CStatuFun&) { return 2; }

void ControllerPageHost::RunTextSearch(CCadConsole&, CStatuFun&, std::function<void()>&) {}
