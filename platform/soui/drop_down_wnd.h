#pragma once
// SDropDownWnd: a pop-up host window under an element (a combo box's list, a menu) that runs
// its own message loop until it closes: on a press outside every pop-up of the chain, on Esc,
// or when its owner ends it with a code. Keys go to the pop-up's focused element whichever
// window has the keyboard.

#include "platform/soui/host_wnd.h"
#include "platform/soui/message_loop.h"
#include "platform/win32/message_box.h"

namespace SOUI {

class SDropDownWnd;

class ISDropDownOwner {
public:
    virtual ~ISDropDownOwner() = default;
    // The pop-up exists (its tree can be filled) and is about to be shown.
    virtual void OnCreateDropDown(SDropDownWnd& drop_down) = 0;
    // The pop-up is closing with `code` (IDOK, IDCANCEL …); its tree is still there.
    virtual void OnDestroyDropDown(SDropDownWnd& drop_down, int code) = 0;
    // An event of an element in the pop-up that no element took; true when the owner took it.
    virtual bool OnDropDownEvent(EventArgs&) { return false; }
};

class SDropDownWnd : public SHostWnd, private IMessageFilter {
public:
    explicit SDropDownWnd(ISDropDownOwner& owner) : owner_(owner) {}
    ~SDropDownWnd() override;

    // Shows the pop-up at `screen_rect`, owned by `owner_hwnd`, and runs until it closes;
    // returns the end code (IDCANCEL when the pop-up could not be made).
    int Run(HWND owner_hwnd, const CRect& screen_rect);
    // Shows the pop-up without a loop of its own (a sub-menu inside its menu's loop).
    bool Open(HWND owner_hwnd, const CRect& screen_rect);
    // Ends the running pop-up; the first code stands.
    void EndDropDown(int code);
    bool IsRunning() const { return loop_.IsRunning(); }
    ISDropDownOwner& GetDropDownOwner() const { return owner_; }
    // Another pop-up whose presses do not count as outside (a sub-menu).
    void SetPartner(SDropDownWnd* partner) { partner_ = partner; }
    bool OnFireEvent(EventArgs& args) override { return owner_.OnDropDownEvent(args); }

protected:
    // The loop the pop-up runs while it is open.
    SMessageLoop& GetMsgLoop() { return loop_; }
    // Esc ends with IDCANCEL, Enter with IDOK, when the focused element leaves them.
    bool OnUnhandledKey(UINT key) override;

private:
    BOOL PreTranslateMessage(MSG* msg) override;
    bool IsInsideChain(HWND hwnd) const;

    ISDropDownOwner& owner_;
    SMessageLoop loop_;
    SDropDownWnd* partner_ = nullptr;
    int code_ = IDCANCEL;
    bool ended_ = false;
};

}  // namespace SOUI
