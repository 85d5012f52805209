/*
 * Draws a push button and turns the space bar into a click. The constructor sets the defaults as
 * attribute text, painting chooses between the kit's own face and the skin or colour given to the
 * element, and the focus frame goes on top. Key handlers mark what they don't use as unhandled.
 */
#include "platform/soui/button.h"

#include "platform/soui/attribute_text.h"
#include "platform/soui/control_palette.h"
#include "platform/soui/text_format.h"
#include "platform/win32/window_constants.h"

namespace SOUI {

SButton::SButton() {
    SetAttribute(L"focusable", L"1", true);
    SetAttribute(L"align", L"center", true);
    SetAttribute(L"valign", L"middle", true);
    SetAttribute(L"colorTextDisable", L"#a0a4ab", true);
}

bool SButton::IsClass(std::wstring_view class_name) const {
    return EqualsNoCase(class_name, kClassName) || SWindow::IsClass(class_name);
}

void SButton::OnEraseBkgnd(SRenderTarget& rt) {
    // A skin or a background colour, either one, replaces the built-in face completely.
    if (!GetBkgndSkin() && GetBkgndColor() == CR_INVALID) {
        DrawDefaultFace(rt);
        return;
    }
    SWindow::OnEraseBkgnd(rt);
}

void SButton::DrawDefaultFace(SRenderTarget& rt) {
    const DWORD state = GetState();
    COLORREF face = palette::kFace;
    // The order sets the priority: disabled hides pushed, and pushed hides hover, since several
    // state bits may be set at once.
    if (state & WndState_Disable)
        face = palette::kFaceDisabled;
    else if (state & WndState_PushDown)
        face = palette::kFacePushed;
    else if (state & WndState_Hover)
        face = palette::kFaceHover;
    const CRect r = GetClientRect();
    const int radius = LengthToPixels(SLayoutSize{4.0f});
    const COLORREF border = (state & WndState_Disable) ? palette::kBorderDisabled : palette::kBorder;
    // The border is a full rounded shape in the border colour, and the face drawn over it one
    // pixel smaller leaves a ring. The inner radius shrinks by the same pixel to keep the corners
    // even.
    rt.FillRoundRect(r, CSize(radius, radius), border);
    CRect inner = r;
    inner.DeflateRect(RECT{1, 1, 1, 1});
    rt.FillRoundRect(inner, CSize(radius - 1, radius - 1), face);
}

void SButton::OnPaint(SRenderTarget& rt) {
    // The base paints first, so that the frame isn't covered by the content.
    SWindow::OnPaint(rt);
    if (ShowsFocusFrame()) DrawFocus(rt);
}

void SButton::DrawFocus(SRenderTarget& rt) {
    CRect r = GetClientRect();
    // Two pixels in keeps the frame clear of the one-pixel border.
    r.DeflateRect(RECT{2, 2, 2, 2});
    rt.DrawRectangle(r, palette::kAccent);
}

void SButton::OnKeyDown(UINT key, UINT, UINT) {
    if (key != VK_SPACE) {
        // Leaves other keys, such as Tab or Enter, unclaimed by the button.
        SetMsgHandled(false);
        return;
    }
    OnClick();
}

// The space bar's character belongs to the key that clicked.
void SButton::OnChar(UINT character, UINT, UINT) {
    if (character != L' ') SetMsgHandled(false);
}

}  // namespace SOUI
