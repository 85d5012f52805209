#pragma once
// A hidden message-only window that runs main-thread work sent to it (message 31027, when it is
// the dispatcher's target) and forwards timers, commands, copy-data and messages from WM_USER up
// to its listeners. A derived class handles messages first; see ProcessWindowMessage.

#include <string>
#include <vector>

#include "foundation/wnd2msg_listener.h"
#include "platform/win32/base_types.h"

class SWnd2Msg {
public:
    SWnd2Msg() = default;
    SWnd2Msg(const SWnd2Msg&) = delete;
    SWnd2Msg& operator=(const SWnd2Msg&) = delete;
    virtual ~SWnd2Msg();

    // Parent HWND_MESSAGE, style WS_POPUP, no extended style, position and size 0.
    HWND CreateMessageWindow(const std::wstring& name);
    void DestroyMessageWindow();
    HWND GetHwnd() const { return hwnd_; }

    // Listeners are not owned; AddListener calls the handler's OnInit.
    void AddListener(IWnd2MsgListener* handler);
    void RemoveListener(IWnd2MsgListener* handler);

protected:
    // A derived class's own handling: TRUE with `result` set for a message it has handled,
    // which then goes no further.
    virtual BOOL ProcessWindowMessage(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam, LRESULT& result);

private:
    static LRESULT WindowProc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam);
    void ForwardToListeners(UINT message, WPARAM wparam, LPARAM lparam);

    HWND hwnd_ = nullptr;
    std::vector<IWnd2MsgListener*> listeners_;
};
