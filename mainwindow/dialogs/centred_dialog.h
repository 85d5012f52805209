#pragma once
// SDlgCentred: the viewer's fixed-size modal dialogs. Each fills its controls first, then the
// window takes the scale of the window that owns it (the main window; the monitor's when the
// owner is no host window) and is centred on its owner.

#include <string>

#include "ui/framework/dlg_base.h"

namespace SOUI {

class SDlgCentred : public SDlgBase {
public:
    using SDlgBase::SDlgBase;
    BOOL ProcessWindowMessage(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam, LRESULT& result) override;

protected:
    // Runs on WM_INITDIALOG, before the base's own step.
    virtual void OnInitDialog() = 0;
};

}  // namespace SOUI
