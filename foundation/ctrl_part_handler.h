#pragma once
// Handlers that a message window forwards its messages to; their results are not used.

#include "platform/win32/base_types.h"

namespace SOUI {

class ISCtrlPartHandler {
public:
    virtual ~ISCtrlPartHandler() = default;
    virtual BOOL OnInit() = 0;
    virtual BOOL OnCommand(UINT notifyCode, UINT controlId, HWND control) = 0;
    // Messages from WM_USER upwards.
    virtual BOOL OnMessage(UINT message, WPARAM wparam, LPARAM lparam) = 0;
    virtual BOOL OnCopyData(WPARAM wparam, LPARAM lparam) = 0;
    virtual BOOL OnTimer(UINT_PTR timerId) = 0;
};

}  // namespace SOUI
