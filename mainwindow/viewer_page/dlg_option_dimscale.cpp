/*
 * Asks for a length in a modal dialog: edits change the dialog's own copy, and the caller's
 * variable is written only on IDOK.
 */
#include "mainwindow/viewer_page/dlg_option_dimscale.h"

#include "foundation/format.h"
#include "foundation/number_text.h"
#include "platform/soui/rich_edit.h"
#include "platform/win32/win32.h"

SDlgOptionDimscale::SDlgOptionDimscale(double length) : SDlgCentred(L"LAYOUT:dlg_option_dim_scale"), length_(length) {}

void SDlgOptionDimscale::OnInitDialog() {
    edit_ = FindChildByName(L"edit_length");
    if (!edit_) return;
    // Filled before subscribing, so the rounded text is not read back: 1.23456 shows as 1.2346 but
    // length_ keeps 1.23456.
    edit_->SetWindowText(FormatWString(L"%.4f", length_));
    edit_->GetEventSet().Subscribe(SOUI::EVT_RE_NOTIFY, [this](SOUI::EventArgs& args) {
        auto* notify = dynamic_cast<SOUI::EventRENotify*>(&args);
        if (!notify || notify->iNotify != SOUI::EN_CHANGE) return false;
        // Read in the "C" locale whatever the desktop's is; not a number reads as 0.
        length_ = TextToDouble(edit_->GetWindowText());
        return true;
    });
}

int AskRealLength(double& length) {
    SDlgOptionDimscale dialog(length);
    const INT_PTR code = dialog.DoModalOnTopWindow();
    if (code == IDOK) length = dialog.GetLength();
    // Lets the caller tell a cancel from an OK that left the length unchanged.
    return int(code);
}
