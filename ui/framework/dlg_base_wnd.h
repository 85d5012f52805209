#pragma once
// SDlgBaseWnd: the base of the program's non-modal host windows (main window, toast, tooltip
// popup, the mask of modal runs). Beyond the kit's host it loads the layout's theme styles,
// uses the framework's tooltip, scales to the monitor's DPI, runs the main-thread tasks that
// reach it, and forwards copy-data, command, timer and user messages to listener elements.

#include <string>
#include <vector>

#include "platform/soui/host_wnd.h"
#include "ui/framework/framework_host.h"

namespace SOUI {

class SDlgBaseWnd : public SHostWnd {
public:
    explicit SDlgBaseWnd(std::wstring layout);
    ~SDlgBaseWnd() override;

    // Listeners get the forwarded messages in the order added, until one handles them; they
    // are children of the host and live as long as it.
    void AddMsgListener(SWindow* listener) { listeners_.push_back(listener); }

    BOOL ProcessWindowMessage(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam, LRESULT& result) override;

protected:
    SFrameworkHost& Framework() { return framework_; }

private:
    bool ForwardToListeners(UINT message, WPARAM wparam, LPARAM lparam);

    std::vector<SWindow*> listeners_;
    SFrameworkHost framework_;
};

}  // namespace SOUI
