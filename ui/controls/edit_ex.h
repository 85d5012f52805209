#pragma once
// SCtrlEditEx ("edit2"): a one-line edit that knows when it is being edited: from the moment it
// takes the focus until it loses it. While editing it holds its accelerator ("accel") and
// watches the host's messages; that key or a press anywhere outside the edit ends editing.
// Every change raises SEvtEditStateChanged. Disabled, its cue text is drawn at 70 % alpha.
//   accel   "ctrl+alt+shift+KEY"

#include <optional>

#include "platform/soui/accelerator.h"
#include "platform/soui/edit.h"
#include "platform/soui/event.h"
#include "platform/soui/message_loop.h"

namespace SOUI {

class SHostWnd;

constexpr int EVT_EDIT_STATE_CHANGED = 10000011;

class SEvtEditStateChanged final : public EventArgs {
public:
    SEvtEditStateChanged(SWindow* sender, bool editing)
        : EventArgs(sender, EVT_EDIT_STATE_CHANGED, L"on_richedit_edit_end"), bEditing(editing) {}
    bool bEditing;
};

class SCtrlEditEx : public SEdit, public IAcceleratorTarget, public IMessageFilter {
public:
    static constexpr const wchar_t* kClassName = L"edit2";
    ~SCtrlEditEx() override;
    const wchar_t* GetObjectClass() const override { return kClassName; }
    bool IsClass(std::wstring_view class_name) const override;
    bool IsEditing() const { return editing_; }

    // The cue colour of a disabled edit: 70 % of its alpha.
    static COLORREF DimmedCueColor(COLORREF cue);

    bool OnAcceleratorPressed(const SAccelerator& accelerator) override;
    // A press outside the edit while editing takes the focus away; never eats the message.
    BOOL PreTranslateMessage(MSG* msg) override;

protected:
    HRESULT OnAttribute(std::wstring_view name, std::wstring_view value, bool loading) override;
    void OnSetFocus() override;
    void OnKillFocus() override;
    void DrawEmpty(SRenderTarget& rt, const CRect& line) override;

private:
    void SetEditing(bool editing);
    void RegisterAccelerator(bool registered);

    bool editing_ = false;
    std::optional<SAccelerator> accel_;
    // Where the accelerator is registered while editing.
    SHostWnd* accel_host_ = nullptr;
    // The loop that offers presses to the edit while editing.
    SMessageLoop* filter_loop_ = nullptr;
};

}  // namespace SOUI
