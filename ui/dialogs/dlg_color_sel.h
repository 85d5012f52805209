#pragma once
// CDlgColorSel: the colour chooser for one run. While it is shown it stands on the UI registry,
// which can close it from outside.

#include "platform/win32/colour_dialog.h"
#include "ui/framework/ui_registry.h"

class CDlgColorSel : public IDlgRecall {
public:
    void SetColor(COLORREF colour) { record_.rgbResult = colour; }
    COLORREF GetColor() const { return record_.rgbResult; }
    // Nonzero when a colour was chosen; 0 when cancelled or recalled.
    BOOL DoModal(HWND owner);

    INT_PTR Recall() override;
    HWND GetHwnd() override { return record_.hInstance; }

private:
    COLORREF custom_colours_[16] = {};
    CHOOSECOLORW record_{.lpCustColors = custom_colours_, .Flags = CC_RGBINIT};
};
