/*
 * Picks the concrete classes behind the interfaces the controller works with, so the controller
 * itself need not include them. The Make functions return a new object on each call and leave its
 * ownership to the caller. The dialog functions build their dialog on the stack and run it
 * modally, so it lives only for the call.
 */
#include "app/entry/app_parts.h"

#include "app/controller/bll_main.h"
#include "app/core/data_folder.h"
#include "convert/dlg_convert.h"
#include "mainwindow/dialogs/dlg_option_common.h"
#include "mainwindow/dialogs/dlg_tip_error.h"
#include "mainwindow/home/home_page.h"
#include "mainwindow/main_window/main_evt.h"
#include "mainwindow/viewer_page/controller_page_host.h"
#include "mainwindow/viewer_page/mdl_funtion.h"
#include "online/account_mgr.h"

std::unique_ptr<IMainWindow> CAppParts::MakeMainWindow() { return std::make_unique<SMainEvt>(); }

std::unique_ptr<IConvertWindow> CAppParts::MakeConvertWindow() { return std::make_unique<SOUI::SDlgConvert>(); }

std::unique_ptr<IBllMdl> CAppParts::MakeHomePage(CMgrHistory& history) { return std::make_unique<CMdlHome>(history); }

std::unique_ptr<IViewerPageMdl> CAppParts::MakeViewerPage(COpenDrawingList& list, CMgrHistory& history) {
    // The page receives its host as a unique_ptr; the list and history reach it through that host.
    return std::make_unique<CMdlFuntion>(std::make_unique<ControllerPageHost>(list, history), GetDataFolder());
}

ReadAppInfo CAppParts::GetReadAppInfo() {
    const CBLLAccountMgr& account = CBLLAccountMgr::Instance();
    ReadAppInfo info;
    // Without a user or product the matching fields keep their defaults, so callers have to accept
    // a partly filled ReadAppInfo.
    if (IMorvaneUserInfo* user = account.GetUserInfo()) info.user_id = user->GetUserId();
    if (IMorvaneProductInfo* product = account.GetProductInfo()) {
        info.version = product->GetVersion();
        info.sign_key = product->GetSignKey();
    }
    return info;
}

void CAppParts::ReportOpenResult(const CMgrReadResult&) {}

void CAppParts::RunOptionsDialog(COptionCommon& options, int button_flag, int first_page) {
    // Any non-zero button_flag counts as true.
    SOUI::SDlgOptionCommon dialog(&options, button_flag != 0, first_page);
    dialog.DoModalOnTopWindow();
}

void CAppParts::ShowFailureSummary(const FailedFileMap& failures, int total, int mode) {
    // The handlers capture nothing and ask for the controller instance when they run. Their order
    // matters, as they are passed by position: customer service first, feedback second.
    SOUI::SDlgTipError dialog(failures, total, mode != 0,
                              {[] { CBllMain::Instance()->OpenCustomerService(); }, [] { CBllMain::Instance()->ShowFeedback(); }});
    dialog.DoModalOnTopWindow();
}
