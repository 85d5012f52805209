#pragma once
// SDropDownWndEx_ComboBox: the pop-up of a viewer combo box. Its tips go through the
// framework's tooltip (SMgrTooltip) for as long as it is open, like the viewer's own windows.

#include "platform/soui/drop_down_wnd.h"

namespace SOUI {

class SDropDownWndEx_ComboBox : public SDropDownWnd {
public:
    using SDropDownWnd::SDropDownWnd;
    BOOL ProcessWindowMessage(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam, LRESULT& result) override;
};

}  // namespace SOUI
