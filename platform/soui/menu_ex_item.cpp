/*
 * Draws one menu row and turns pointer and key actions into menu commands. A nested menuRoot2 is
 * kept as XML, and the owning SMenuEx2 builds a sub-menu from it on demand. The item finds its
 * root through its parent and its menu through the drop-down window that contains it. Hovering
 * moves the root's highlight and opens or closes sub-menus, while Activate either opens the
 * sub-menu or reports the item's id.
 */
#include "platform/soui/menu_ex_item.h"

#include <algorithm>

#include "platform/soui/attribute_text.h"
#include "platform/soui/drop_down_wnd.h"
#include "platform/soui/menu_ex.h"
#include "platform/soui/menu_ex_root.h"
#include "platform/soui/render_target.h"
#include "platform/soui/text_format.h"

namespace SOUI {

bool SMenuExItem2::IsClass(std::wstring_view class_name) const {
    return EqualsNoCase(class_name, kClassName) || SWindow::IsClass(class_name);
}

HRESULT SMenuExItem2::OnAttribute(std::wstring_view name, std::wstring_view value, bool loading) {
    if (EqualsNoCase(name, L"icon")) {
        const auto icon = ParseInteger(value);
        if (!icon) return E_INVALIDARG;
        icon_ = static_cast<int>(*icon);
        return S_OK;
    }
    return SWindow::OnAttribute(name, value, loading);
}

// Returning true claims the node, so the sub-menu's items do not become children of this item. A
// second menuRoot2 replaces the first.
bool SMenuExItem2::TakeChildNode(pugi::xml_node node) {
    if (!EqualsNoCase(FromUtf8(node.name()), L"menuRoot2")) return false;
    sub_menu_.reset();
    sub_menu_.append_copy(node);
    return true;
}

SMenuExRoot2* SMenuExItem2::Root() const { return dynamic_cast<SMenuExRoot2*>(GetParent()); }

SMenuEx2* SMenuExItem2::Menu() const {
    // Null when the item stands in some other container than a menu's drop-down window; the
    // callers then skip the menu's part.
    auto* pop_up = dynamic_cast<SDropDownWnd*>(GetContainer());
    return pop_up ? dynamic_cast<SMenuEx2*>(&pop_up->GetDropDownOwner()) : nullptr;
}

// The icon column and the room for the mark are each as wide as the item is high: at a height of
// 30, text 50 wide asks for 30 + 50 + 30 = 110. A height set on the item itself replaces the
// root's itemHeight in the result.
CSize SMenuExItem2::GetDesiredSize(int parent_width, int parent_height) {
    const int height = Root() ? Root()->GetItemHeight() : LengthToPixels(SLayoutSize{30.0f});
    const CSize text = GetContentSize(-1);
    // Icon column, text, room for the sub-menu mark.
    return CSize(height + text.cx + height, GetLayoutParam().height.IsSpecified()
                                                ? SWindow::GetDesiredSize(parent_width, parent_height).cy
                                                : height);
}

void SMenuExItem2::Activate() {
    SMenuEx2* menu = Menu();
    if (!menu) return;
    if (HasSubMenu())
        menu->OpenSubMenu(*this);
    else
        menu->Choose(GetID());
}

void SMenuExItem2::OnMouseHover() {
    SWindow::OnMouseHover();
    if (SMenuExRoot2* root = Root()) root->SetHotItem(this);
    if (SMenuEx2* menu = Menu()) {
        // An item without a sub-menu closes the one a sibling left open, so at most one stays open
        // per level.
        if (HasSubMenu())
            menu->OpenSubMenu(*this);
        else
            menu->CloseSubMenu();
    }
}

void SMenuExItem2::OnPaint(SRenderTarget& rt) {
    const CRect rect = GetClientRect();
    const int column = rect.Height();
    if (GetState() & WndState_Hover) rt.FillSolidRect(rect, RGBA(229, 241, 251, 255));
    SMenuExRoot2* root = Root();
    // An icon takes the place of the check mark: a checked item shows its tick only when it has no
    // icon index or the menu has no skin.
    if (ISkinObj* icons = root ? root->GetIconSkin() : nullptr; icons && icon_ >= 0) {
        const CSize size = icons->GetSkinSize();
        const int x = rect.left + (column - size.cx) / 2, y = rect.top + (rect.Height() - size.cy) / 2;
        icons->Draw(rt, CRect(x, y, x + size.cx, y + size.cy), static_cast<DWORD>(icon_));
    } else if (IsChecked()) {
        // The tick is drawn in upright strokes: three step down to the right, then six climb.
        // Around a centre of 15,15 they start at 11,14 and reach 19,11.
        const int cx = rect.left + column / 2, cy = rect.top + rect.Height() / 2;
        for (int i = 0; i < 3; ++i)
            rt.DrawLine(CPoint(cx - 4 + i, cy + i - 1), CPoint(cx - 4 + i, cy + i), RGBA(40, 40, 40, 255));
        for (int i = 0; i < 6; ++i)
            rt.DrawLine(CPoint(cx - 1 + i, cy + 1 - i), CPoint(cx - 1 + i, cy + 2 - i), RGBA(40, 40, 40, 255));
    }
    rt.SelectFont(GetFont(), GetScale());
    const CRect text(rect.left + column, rect.top, rect.right - column / 2, rect.bottom);
    rt.DrawText(GetWindowText(), text, DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS, GetTextColor());
    if (HasSubMenu()) {
        // Four upright strokes shrink from six pixels to nothing, forming a triangle that points
        // right. In a row 30 high they lie 13 to 10 pixels from the right edge, clear of the text,
        // which stops at 15.
        const int x = rect.right - column / 3, cy = rect.top + rect.Height() / 2;
        for (int i = 0; i < 4; ++i)
            rt.DrawLine(CPoint(x - 3 + i, cy - 3 + i), CPoint(x - 3 + i, cy + 3 - i), RGBA(96, 96, 96, 255));
    }
}

}  // namespace SOUI
