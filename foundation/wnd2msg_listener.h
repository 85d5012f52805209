#pragma once
// What a message window forwards its messages to; the results are not used. The pages' part
// handlers (ui/controls/part_ctrl.h) take the same messages with the part they live in.

#include "platform/win32/base_types.h"

class IWnd2MsgListener {
public:
    virtual ~IWnd2MsgListener() = default;
    virtual BOOL OnInit() = 0;
    virtual BOOL OnCommand(UINT notifyCode, UINT controlId, HWND control) = 0;
    // Messages from WM_USER upwards.
    virtual BOOL OnMessage(UINT message, WPARAM wparam, LPARAM lparam) = 0;
    virtual BOOL OnCopyData(WPARAM wparam, LPARAM lparam) = 0;
    virtual BOOL OnTimer(UINT_PTR timerId) = 0;
};
