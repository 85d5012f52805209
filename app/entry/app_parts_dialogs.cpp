// The dialogs the controller shows, apart from the other parts: the controller's header and the
// pages' part control each declare a handler interface of the same name.
#include "app/controller/bll_main.h"
#include "app/entry/app_parts.h"
#include "mainwindow/dialogs/dlg_option_common.h"
#include "mainwindow/dialogs/dlg_tip_error.h"

void CAppParts::RunOptionsDialog(COptionCommon& options, int button_flag, int first_page) {
    SOUI::SDlgOptionCommon dialog(&options, button_flag != 0, first_page);
    dialog.DoModalOnTopWindow();
}

void CAppParts::ShowFailureSummary(const FailedFileMap& failures, int total, int mode) {
    SOUI::SDlgTipError dialog(failures, total, mode != 0,
                              {[] { CBllMain::Instance()->OpenCustomerService(); }, [] { CBllMain::Instance()->ShowFeedback(); }});
    dialog.DoModalOnTopWindow();
}
