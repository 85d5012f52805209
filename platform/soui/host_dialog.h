#pragma once
// SHostDialog: a host window run modally. DoModal disables the owner, runs a message loop of
// its own until the dialog ends and returns the end code: the first code given to EndDialog
// stands; a click on a child with id IDOK (1), IDCANCEL (2) or IDCLOSE (8) ends with that id;
// WM_CLOSE ends with IDCANCEL; Esc ends with IDCANCEL (or IDCLOSE when only a close child
// exists) and Enter with IDOK when such a child exists; a window destroyed while the dialog
// runs ends it with IDCLOSE.

#include <optional>

#include "platform/soui/host_wnd.h"
#include "platform/soui/message_loop.h"

namespace SOUI {

class SHostDialog : public SHostWnd {
public:
    using SHostWnd::SHostWnd;
    ~SHostDialog() override;

    virtual INT_PTR DoModal(HWND owner = nullptr);
    virtual void EndDialog(INT_PTR code);
    bool IsRunningModal() const { return running_; }
    SMessageLoop& GetMsgLoop() { return loop_; }

    BOOL ProcessWindowMessage(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam, LRESULT& result) override;
    bool OnFireEvent(EventArgs& args) override;

protected:
    bool OnUnhandledKey(UINT key) override;

private:
    // A visible, enabled child with that id.
    bool HasLiveChild(int id) const;

    SMessageLoop loop_;
    std::optional<INT_PTR> end_code_;
    bool running_ = false;
};

}  // namespace SOUI
