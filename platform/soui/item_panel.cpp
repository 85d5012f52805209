/*
 * Implements a list row as an element that relies on its container for its rectangle and reports
 * presses to it as events. Its background follows the row's check and hover state. Key and
 * input-method messages that reach the row are redirected to the element focused inside it, if
 * there is one; other messages take the normal window path.
 */
#include "platform/soui/item_panel.h"

#include "platform/soui/attribute_text.h"
#include "platform/soui/control_attributes.h"
#include "platform/soui/list_events.h"
#include "platform/soui/render_target.h"
#include "platform/win32/window_constants.h"

namespace SOUI {

CRect SItemPanel::GetItemRect() const {
    CRect rect;
    // A panel that shows no row yields an empty rectangle, whatever the container left in `rect`.
    return container_.OnItemGetRect(*this, rect) ? rect : CRect();
}

HRESULT SItemPanel::OnAttribute(std::wstring_view name, std::wstring_view value, bool loading) {
    if (EqualsNoCase(name, L"colorNormal")) return ReadColour(colour_normal_, value);
    if (EqualsNoCase(name, L"colorHover")) return ReadColour(colour_hover_, value);
    if (EqualsNoCase(name, L"colorSelected")) return ReadColour(colour_selected_, value);
    // The row template's height is the list's to read.
    if (EqualsNoCase(name, L"itemHeight") || EqualsNoCase(name, L"defHeight")) return S_FALSE;
    return SWindow::OnAttribute(name, value, loading);
}

void SItemPanel::OnEraseBkgnd(SRenderTarget& rt) {
    const DWORD state = GetState();
    // Selection wins over hover, so a selected row keeps its colour under the mouse.
    const COLORREF colour = state & WndState_Check   ? colour_selected_
                            : state & WndState_Hover ? colour_hover_
                                                     : colour_normal_;
    // CR_INVALID means no fill. The colour goes down first, so whatever the base class paints lies
    // over it.
    if (colour != CR_INVALID) rt.FillSolidRect(GetWindowRect(), colour);
    SWindow::OnEraseBkgnd(rt);
}

bool SItemPanel::IsKeyInput(UINT message) {
    return (message >= WM_KEYFIRST && message <= WM_KEYLAST) ||
           (message >= WM_IME_STARTCOMPOSITION && message <= WM_IME_COMPOSITION) || message == WM_IME_CHAR ||
           message == WM_IME_REQUEST;
}

bool SItemPanel::ProcessSwndMessage(UINT message, WPARAM wparam, LPARAM lparam, LRESULT& result) {
    SWindow* focused = focus_.GetFocusedElement();
    if (!focused || !IsKeyInput(message)) return SWindow::ProcessSwndMessage(message, wparam, lparam, result);
    BOOL handled = FALSE;
    result = focused->SSendMessage(message, wparam, lparam, &handled);
    // A key the focused element leaves alone is reported as unhandled, and the row does not try it
    // again itself.
    return handled != FALSE;
}

void SItemPanel::OnLButtonDblClk(UINT flags, CPoint point) {
    // The second press is a press on the row as well, then the double-click.
    OnLButtonDown(flags, point);
    EventItemPanelDbclick args(this);
    args.bubble_up = false;
    FireEvent(args);
}

void SItemPanel::OnLButtonDown(UINT flags, CPoint point) {
    EventItemPanelClick args(this);
    args.bubble_up = false;
    // The click is raised before the base class handles the press.
    FireEvent(args);
    SWindow::OnLButtonDown(flags, point);
}

}  // namespace SOUI
