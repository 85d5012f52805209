/*
 * Measures and paints a mark with text to its right, and turns a click into a change of state
 * followed by the command event. GetContentSize, GetTextRect and GetMarkRect share GetMarkSize and
 * MarkGap, so the room asked for matches the room painted. Derived classes supply Toggle and
 * DrawDefaultMark.
 */
#include "platform/soui/toggle_button.h"

#include "platform/soui/attribute_text.h"
#include "platform/soui/control_palette.h"
#include "platform/soui/text_format.h"

namespace SOUI {

SToggleButton::SToggleButton() { SetAttribute(L"align", L"left", true); }

HRESULT SToggleButton::OnAttribute(std::wstring_view name, std::wstring_view value, bool loading) {
    if (EqualsNoCase(name, L"checked")) return SWindow::OnAttribute(L"check", value, loading);
    return SWindow::OnAttribute(name, value, loading);
}

CSize SToggleButton::GetMarkSize() const {
    if (const ISkinObj* skin = GetBkgndSkin()) return skin->GetSkinSize();
    const int side = LengthToPixels(SLayoutSize{14.0f});
    return CSize(side, side);
}

int SToggleButton::MarkGap() const { return LengthToPixels(SLayoutSize{6.0f}); }

CRect SToggleButton::GetMarkRect() const {
    const CRect content = GetContentRect();
    const CSize mark = GetMarkSize();
    const int top = content.top + (content.Height() - mark.cy) / 2;
    return CRect(content.left, top, content.left + mark.cx, top + mark.cy);
}

CRect SToggleButton::GetTextRect() const {
    CRect r = GetContentRect();
    // In a content rectangle narrower than mark and gap the left edge stops at the right one,
    // which gives an empty text rectangle instead of an inverted one.
    r.left = std::min(r.right, r.left + GetMarkSize().cx + MarkGap());
    return r;
}

CSize SToggleButton::GetContentSize(int width_hint) {
    const CSize mark = GetMarkSize();
    const int gap = MarkGap();
    // With a hint of 100, a mark 14 wide and a gap of 6, the text is measured for 80. The floor of
    // 1 keeps a tight hint positive; hints of zero or less pass through unchanged.
    const CSize text = SWindow::GetContentSize(width_hint > 0 ? std::max(1, width_hint - mark.cx - gap) : width_hint);
    return CSize(mark.cx + (text.cx > 0 ? gap + text.cx : 0), std::max(mark.cy, text.cy));
}

// The skin is the mark, not a background.
void SToggleButton::OnEraseBkgnd(SRenderTarget& rt) {
    if (GetBkgndColor() != CR_INVALID) rt.FillSolidRect(GetWindowRect(), GetBkgndColor());
}

void SToggleButton::OnPaint(SRenderTarget& rt) {
    const CRect mark = GetMarkRect();
    if (ISkinObj* skin = GetBkgndSkin())
        skin->Draw(rt, mark, GetState(), 255, GetColorize());
    else
        DrawDefaultMark(rt, mark);
    if (!GetWindowText().empty()) {
        rt.SelectFont(GetFont(), GetScale());
        rt.DrawText(GetWindowText(), GetTextRect(), GetTextFormat(), GetTextColor());
    }
    if (ShowsFocusFrame()) DrawFocus(rt);
}

void SToggleButton::DrawFocus(SRenderTarget& rt) {
    CRect r = GetMarkRect();
    r.InflateRect(RECT{2, 2, 2, 2});
    rt.DrawRectangle(r, palette::kAccent);
}

void SToggleButton::OnClick() {
    // Toggling first lets command handlers read the new state.
    Toggle();
    FireCommand();
}

}  // namespace SOUI
