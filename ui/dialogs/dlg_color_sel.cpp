/*
 * One record serves throughout: it carries the start colour in and the chosen colour out, and lets
 * Recall close the chooser.
 */
#include "ui/dialogs/dlg_color_sel.h"

BOOL CDlgColorSel::DoModal(HWND owner) {
    record_.hwndOwner = owner;
    UiRegistry::Instance().PushDialog(this);
    const BOOL chosen = ChooseColorW(&record_);
    UiRegistry::Instance().PopDialog(this);
    return chosen;
}

INT_PTR CDlgColorSel::Recall() {
    velmora::win32::CloseColourDialog(&record_);
    return DLG_RET_CANCEL;
}
