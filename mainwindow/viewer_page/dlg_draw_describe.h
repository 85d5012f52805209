#pragma once
// SDlgDrawDsc: the running command's prompt, a translucent strip glued to the top centre of the
// page's drawing area that never takes the focus from the drawing and never closes itself: the
// page hides it when the command is over.

#include <string>

#include "mainwindow/dialogs/follow_popup.h"

class SDlgDrawDsc : public SOUI::SDlgFollow {
public:
    // Centred horizontally over the anchor, top edges aligned.
    static constexpr int kAnchor = kCentreX | kTop;

    SDlgDrawDsc();
    // The popup's window, owned by `owner`, made hidden.
    bool CreateHidden(HWND owner);
    // Shows the text at its place without activating the popup.
    void SetText(const std::wstring& text);
    const std::wstring& GetText() const { return text_; }

    BOOL ProcessWindowMessage(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam, LRESULT& result) override;

private:
    std::wstring text_;
    SOUI::SWindow* textElement_ = nullptr;
};
