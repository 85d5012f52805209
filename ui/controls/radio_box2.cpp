/*
 * Paints a radio box in layers: background skin, then icon, then text. SkinState reduces the
 * window state to one of three pictures, and OnPaint uses that one choice for both skins so they
 * change together. OnAttribute fills the icon, its position and the text offset that painting
 * reads.
 */
#include "ui/controls/radio_box2.h"

#include <cstdio>

#include "platform/soui/attribute_text.h"
#include "platform/soui/render_target.h"

namespace SOUI {

bool SRadioBox2::IsClass(std::wstring_view class_name) const {
    return EqualsNoCase(class_name, kClassName) || SRadioBox::IsClass(class_name);
}

DWORD SRadioBox2::SkinState(DWORD state) {
    // Tested before hover, so a checked box under the mouse, Check | Hover, still gives PushDown.
    if (state & (WndState_Check | WndState_PushDown)) return WndState_PushDown;
    return state & WndState_Hover ? WndState_Hover : WndState_Normal;
}

HRESULT SRadioBox2::OnAttribute(std::wstring_view name, std::wstring_view value, bool loading) {
    if (EqualsNoCase(name, L"iconSkin")) {
        const HRESULT hr = icon_skin_.Set(value);
        return FAILED(hr) ? hr : S_OK;
    }
    if (EqualsNoCase(name, L"iconPos")) {
        const std::string text = ToUtf8(value);
        // "12,8" gives x = 12 and y = 8; a number that cannot be read leaves its coordinate as it
        // was.
        std::sscanf(text.c_str(), "%d,%d", &icon_pos_.x, &icon_pos_.y);
        return S_OK;
    }
    if (EqualsNoCase(name, L"textOffset")) {
        text_offset_ = static_cast<int>(ParseInteger(value).value_or(0));
        return S_OK;
    }
    return SRadioBox::OnAttribute(name, value, loading);
}

CSize SRadioBox2::GetContentSize(int width_hint) {
    // With a skin the text plays no part in the size.
    if (ISkinObj* skin = GetBkgndSkin()) return skin->GetSkinSize();
    return SWindow::GetContentSize(width_hint);
}

CRect SRadioBox2::GetTextRect() const {
    CRect text = GetContentRect();
    // Only the left edge moves, so a positive offset also narrows the room for the text.
    text.left += text_offset_;
    return text;
}

void SRadioBox2::OnPaint(SRenderTarget& rt) {
    const DWORD state = SkinState(GetState());
    const CRect client = GetClientRect();
    if (ISkinObj* skin = GetBkgndSkin()) skin->Draw(rt, client, state, 255, GetColorize());
    if (ISkinObj* icon = icon_skin_.Get(GetScale())) {
        const CSize size = icon->GetSkinSize();
        const int x = client.left + icon_pos_.x, y = client.top + icon_pos_.y;
        icon->Draw(rt, CRect(x, y, x + size.cx, y + size.cy), state, 255, GetColorize());
    }
    if (!GetWindowText().empty()) {
        rt.SelectFont(GetFont(), GetScale());
        rt.DrawText(GetWindowText(), GetTextRect(), GetTextFormat(), GetTextColor());
    }
}

}  // namespace SOUI
