/*
 * Builds a message dialog from stored texts while WM_INITDIALOG is handled, then ends it with a
 * code when a button or key answers. The setters only store values; the texts and the icon are
 * read once, during that message. Filling, fitting, limiting the height and placing run in that
 * order, because each step relies on the sizes the earlier ones left. Button keys are turned into
 * button commands, so a key and a click take the same path through the callbacks.
 */
#include "ui/framework/message_dialog.h"

#include <algorithm>

#include "platform/soui/event.h"
#include "platform/soui/scroll_view.h"
#include "platform/win32/input.h"
#include "platform/win32/message_box.h"
#include "platform/win32/monitor.h"
#include "platform/win32/window.h"
#include "ui/framework/theme.h"
#include "ui/helpers/text_helpers.h"
#include "ui/helpers/window_helpers.h"

namespace SOUI {

namespace {

// An empty dialog keeps its normal width with one line of blanks.
constexpr int kBlankLineLength = 28;

}  // namespace

// The host starts out with the theme-style name; this dialog picks its styles by the theme name
// instead. The two differ only when SetThemeNames was given a separate style name.
SDlgTipChina::SDlgTipChina() : SDlgBase(L"LAYOUT:dlg_tip_common") { Framework().SetThemeStyleName(GetThemeName()); }

SDlgTipChina::SDlgTipChina(std::wstring title, std::wstring ok_text, std::wstring no_text) : SDlgTipChina() {
    title_ = std::move(title);
    ok_text_ = std::move(ok_text);
    no_text_ = std::move(no_text);
}

SDlgTipChina::SDlgTipChina(std::wstring title, const std::wstring& line1, const std::wstring& line2,
                           std::wstring icon_skin, std::wstring ok_text, std::wstring no_text)
    : SDlgTipChina(std::move(title), std::move(ok_text), std::move(no_text)) {
    icon_skin_ = std::move(icon_skin);
    AddLine(line1);
    AddLine(line2);
}

SDlgTipChina& SDlgTipChina::AddLine(const std::wstring& line) {
    lines_.push_back(line);
    return *this;
}

SDlgTipChina& SDlgTipChina::SetTitle(std::wstring title) {
    title_ = std::move(title);
    return *this;
}

SDlgTipChina& SDlgTipChina::SetOkText(std::wstring text) {
    ok_text_ = std::move(text);
    return *this;
}

SDlgTipChina& SDlgTipChina::SetNoText(std::wstring text) {
    no_text_ = std::move(text);
    return *this;
}

SDlgTipChina& SDlgTipChina::SetOkCallback(Callback callback) {
    ok_callback_ = std::move(callback);
    return *this;
}

SDlgTipChina& SDlgTipChina::SetNoCallback(Callback callback) {
    no_callback_ = std::move(callback);
    return *this;
}

SDlgTipChina& SDlgTipChina::SetOptionFlag(int option) {
    option_ = option;
    return *this;
}

BOOL SDlgTipChina::ProcessWindowMessage(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam, LRESULT& result) {
    if (message != WM_INITDIALOG) return SDlgBase::ProcessWindowMessage(hwnd, message, wparam, lparam, result);
    // The base first: the DPI step sets the scale the texts are measured and limited at.
    SDlgBase::ProcessWindowMessage(hwnd, message, wparam, lparam, result);
    // The fit measures the line windows created here, and centring needs the final size, so these
    // three calls cannot change places.
    LayOutContent();
    FitToContent();
    PlaceWindow();
    result = 0;
    return TRUE;
}

void SDlgTipChina::LayOutContent() {
    if (SWindow* title = FindChildByName(L"title_name")) title->SetWindowText(title_);
    SetWindowTextW(GetHwnd(), title_.c_str());
    if (SWindow* icon = FindChildByName(L"img_tip")) {
        icon->SetAttribute(L"skin", icon_skin_);
        if (icon_skin_.empty()) icon->SetAttribute(L"extend", L"0,0,0,0");
    }
    SWindow* text_box = FindChildByName(L"wnd_tip");
    if (text_box) {
        std::vector<std::wstring> shown;
        std::copy_if(lines_.begin(), lines_.end(), std::back_inserter(shown), [](const auto& l) { return !l.empty(); });
        // With lines "" and "" nothing is left to show, so a single line of 28 blanks is created
        // in their place.
        if (shown.empty()) shown.emplace_back(kBlankLineLength, L' ');
        std::vector<SWindow*> line_windows;
        LONG widest = 0;
        for (const auto& line : shown) {
            SWindow* window = text_box->CreateChildren(L"<text class=\"cls_tip_txt\" align=\"left\"/>");
            if (!window) continue;
            window->SetWindowText(line);
            window->SetToolTipText(line);
            // The measured text width leaves out the window's own padding, so that is added before
            // widths are compared.
            const LONG padding = window->GetClientRect().Width() - window->GetContentRect().Width();
            widest = std::max(widest, MeasureWindowText(window, line).cx + padding);
            line_windows.push_back(window);
        }
        // Texts are measured in pixels at the current scale; so is the limit.
        if (widest > ScaleByPercent(kTextWidthLimit, GetHostScale())) {
            // The attribute takes layout units, so the plain 800 is written although the test used
            // scaled pixels. At 200 % the limit is 1600 pixels: a line of 1120 pixels stays on one
            // row, one of 1700 wraps. The width -2 makes each line fill the box, which gives it an
            // edge to wrap at.
            text_box->SetAttribute(L"width", std::to_wstring(kTextWidthLimit));
            for (SWindow* window : line_windows) window->SetAttribute(L"width", L"-2");
        }
    }
    const struct {
        const wchar_t* name;
        const std::wstring& text;
    } buttons[] = {{L"btn_ok", ok_text_}, {L"btn_no", no_text_}};
    for (const auto& b : buttons) {
        if (SWindow* button = FindChildByName(b.name)) {
            button->SetWindowText(b.text);
            button->SetToolTipText(b.text);
            button->SetVisible(!b.text.empty());
            button->RequestRelayout();
        }
    }
}

void SDlgTipChina::FitToContent() {
    RequestRelayout();
    const LONG padding = GetClientRect().Width() - GetContentRect().Width();
    // With 14 pixels of padding the minimum is 334 pixels at 100 % and 654 at 200 %; the padding
    // is already in pixels and is not scaled again.
    const LONG minimum = ScaleByPercent(kMinWidth, GetHostScale()) + padding;
    // Offered only the minimum width, the rows that fill take that much, and the texts widen
    // the dialog beyond it as far as they need.
    CSize size = GetDesiredSize(minimum, GetSystemMetrics(SM_CYSCREEN));
    if (size.cx <= minimum) {
        size.cx = minimum;
        // These nested boxes are told to fill, so the content spreads over the minimum width
        // instead of keeping its narrower one. The height is then asked for again, as it may
        // differ at the new width.
        for (const wchar_t* name : {L"wnd_bkgnd", L"wnd_content", L"wnd_tip"}) {
            if (SWindow* window = FindChildByName(name)) window->SetAttribute(L"width", L"-2");
        }
        size = CSize(minimum, GetDesiredSize(minimum, GetSystemMetrics(SM_CYSCREEN)).cy);
    }
    SetWindowPos(GetHwnd(), nullptr, 0, 0, size.cx, size.cy, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    // ScrollTallContent reads the laid-out rectangles, so the layout must be current before it
    // runs.
    UpdateLayout();
    ScrollTallContent();
}

void SDlgTipChina::ScrollTallContent() {
    auto* text_box = FindChildByName2<SScrollView>(L"wnd_tip");
    RECT window;
    ::GetWindowRect(GetHwnd(), &window);
    const HWND parent = ::GetParent(GetHwnd());
    // The dialog has not been placed yet and may still lie on another monitor, so the parent's
    // position decides which work area counts. Without a parent its own position does.
    RECT near = window;
    if (parent) ::GetWindowRect(parent, &near);
    MONITORINFO monitor;
    if (!text_box || !GetMonitorInfoW(MonitorFromRect(&near, MONITOR_DEFAULTTONEAREST), &monitor)) return;
    const LONG overflow = (window.bottom - window.top) - (monitor.rcWork.bottom - monitor.rcWork.top);
    const CRect lines = text_box->GetWindowRect();
    // Only the text box can give up height. If the overflow is as large as the box itself,
    // shrinking it could not make the dialog fit, and the layout is left alone.
    if (overflow <= 0 || overflow >= lines.Height()) return;
    // The lines keep the width they wrapped at; the bar goes beside them and the box shows
    // as much of them as the screen has room for.
    auto px = [](LONG value) { return std::to_wstring(value) + L"px"; };
    // The sizes come from rectangles already in pixels, hence the px suffix. For a window 1000
    // high on a work area of 440 the overflow is 560, so a box of 900 is cut to 340 while its view
    // stays 900 high.
    text_box->SetAttribute(L"viewSize", px(lines.Width()) + L"," + px(lines.Height()));
    text_box->SetAttribute(L"width", px(lines.Width() + text_box->GetSbWidth()));
    text_box->SetAttribute(L"height", px(lines.Height() - overflow));
    // The window grows by the same bar width as the box, so the lines are not squeezed into
    // wrapping again.
    const LONG width = window.right - window.left + text_box->GetSbWidth();
    SetWindowPos(GetHwnd(), nullptr, 0, 0, width, monitor.rcWork.bottom - monitor.rcWork.top,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    UpdateLayout();
}

void SDlgTipChina::PlaceWindow() { CentreWindowOnOwner(GetHwnd()); }

void SDlgTipChina::Answer(const Callback& callback, INT_PTR code) {
    // An unset callback counts as consent, so the button simply ends the dialog.
    if (!callback || callback()) EndDialog(code);
}

bool SDlgTipChina::OnFireEvent(EventArgs& args) {
    if (args.GetID() == EVT_CMD) {
        // Closing asks no callback, so a callback that keeps refusing cannot hold the dialog open
        // against this button or Esc.
        if (args.NameFrom() == L"btn_close") {
            EndDialog(IDCLOSE);
            return true;
        }
        if (args.NameFrom() == L"btn_no") {
            Answer(no_callback_, IDCANCEL);
            return true;
        }
        if (args.NameFrom() == L"btn_ok") {
            Answer(ok_callback_, IDOK);
            return true;
        }
    }
    return SDlgBase::OnFireEvent(args);
}

bool SDlgTipChina::OnUnhandledKey(UINT key) {
    auto click = [&](const wchar_t* name) {
        // A hidden or disabled button does not react to its key, yet the key still counts as
        // handled and does not reach the base class. Firing the command leads to OnFireEvent,
        // where the callback is asked as for a click.
        if (SWindow* button = FindChildByName(name); button && button->IsVisible(true) && !button->IsDisabled(true)) {
            button->FireCommand();
        }
        return true;
    };
    switch (key) {
        case VK_ESCAPE: EndDialog(IDCLOSE); return true;
        case VK_RETURN: return click(L"btn_ok");
        case 'N': return click(L"btn_no");
        default: return SDlgBase::OnUnhandledKey(key);
    }
}

}  // namespace SOUI
