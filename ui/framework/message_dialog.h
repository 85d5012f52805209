#pragma once
// SDlgTipChina: the modal message dialog for notices, warnings and questions: a title, lines of
// text, an optional icon, a primary button "btn_ok", a secondary "btn_no" (each hidden while
// its text is empty) and a close button. It sizes itself to its text between a minimum width
// and a text width limit, at the scale it is shown at. Ends with 1 (ok), 2 (no), 8 (close or
// Esc) or 100 (recalled).

#include <functional>
#include <string>
#include <vector>

#include "ui/framework/dlg_base.h"

namespace SOUI {

class SDlgTipChina : public SDlgBase {
public:
    using Callback = std::function<bool()>;
    // Layout units: wider lines wrap inside the limit; narrower dialogs grow to the minimum.
    static constexpr int kTextWidthLimit = 800;
    static constexpr int kMinWidth = 320;

    SDlgTipChina();
    SDlgTipChina(std::wstring title, std::wstring ok_text, std::wstring no_text);
    SDlgTipChina(std::wstring title, const std::wstring& line1, const std::wstring& line2, std::wstring icon_skin,
                 std::wstring ok_text, std::wstring no_text);

    // Empty lines are kept and skipped when shown.
    SDlgTipChina& AddLine(const std::wstring& line);
    SDlgTipChina& SetTitle(std::wstring title);
    SDlgTipChina& SetOkText(std::wstring text);
    SDlgTipChina& SetNoText(std::wstring text);
    // A callback that returns false keeps the dialog open.
    SDlgTipChina& SetOkCallback(Callback callback);
    SDlgTipChina& SetNoCallback(Callback callback);
    // Kept for the caller; the dialog does not read it.
    SDlgTipChina& SetOptionFlag(int option);

    BOOL ProcessWindowMessage(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam, LRESULT& result) override;
    bool OnFireEvent(EventArgs& args) override;

protected:
    // Centres the window on its parent (the mask over the owner), or on its monitor.
    virtual void PlaceWindow();
    bool OnUnhandledKey(UINT key) override;

private:
    void LayOutContent();
    void FitToContent();
    // Lines taller than the screen's work area scroll inside their box.
    void ScrollTallContent();
    void Answer(const Callback& callback, INT_PTR code);

    std::wstring title_;
    std::wstring icon_skin_;
    std::wstring ok_text_;
    std::wstring no_text_;
    std::vector<std::wstring> lines_;
    Callback ok_callback_;
    Callback no_callback_;
    int option_ = 1;
};

}  // namespace SOUI
