/*
 * Stacks a menu's elements in a column and moves the highlight over its items. The hover state of
 * the items is itself the record of the highlight, so mouse and keyboard share it: SetHotItem
 * writes it, GetHotItem searches for it, and OnKeyDown steps from it. Activation is passed to the
 * highlighted item.
 */
#include "platform/soui/menu_ex_root.h"

#include <algorithm>

#include "platform/soui/attribute_text.h"
#include "platform/soui/control_attributes.h"
#include "platform/soui/layout.h"
#include "platform/soui/menu_ex_item.h"
#include "platform/win32/window_constants.h"

namespace SOUI {

namespace {

// The menu's column: its elements one under another, and every item across the column's whole
// width, however short its text: an item lights up, and its sub-menu opens, at the menu's edge.
class MenuColumnLayout final : public ILayout {
public:
    void LayoutChildren(SWindow& parent, const CRect& content) override {
        column_.LayoutChildren(parent, content);
        // The second pass changes only left and right, keeping the rows the column gave. With
        // content from 0 to 200 and margins of 5, an item spans 5 to 195. Other elements, such as
        // separators, stay as placed.
        for (std::size_t i = 0; i < parent.GetChildrenCount(); ++i) {
            if (auto* item = dynamic_cast<SMenuExItem2*>(parent.GetChild(i))) {
                const CRect placed = item->GetWindowRect();
                const RECT extend = item->GetLayoutParam().ExtendPixels(item->GetScale());
                item->Move(CRect(content.left + extend.left, placed.top, content.right - extend.right, placed.bottom));
            }
        }
    }
    CSize MeasureChildren(SWindow& parent, int width, int height) override {
        return column_.MeasureChildren(parent, width, height);
    }

private:
    SLinearLayout column_{true};
};

}  // namespace

SMenuExRoot2::SMenuExRoot2() {
    // These defaults are set before the XML's attributes can be read, so a menu may override the
    // padding. The root must be focusable to receive the keys.
    SetLayout(std::make_unique<MenuColumnLayout>());
    SetAttribute(L"focusable", L"1", true);
    SetAttribute(L"padding", L"2", true);
}

bool SMenuExRoot2::IsClass(std::wstring_view class_name) const {
    return EqualsNoCase(class_name, kClassName) || SWindow::IsClass(class_name);
}

HRESULT SMenuExRoot2::OnAttribute(std::wstring_view name, std::wstring_view value, bool loading) {
    if (EqualsNoCase(name, L"iconSkin")) return icon_skin_.Set(value);
    if (EqualsNoCase(name, L"itemHeight")) return ReadLength(item_height_, value);
    return SWindow::OnAttribute(name, value, loading);
}

std::vector<SMenuExItem2*> SMenuExRoot2::Items() const {
    std::vector<SMenuExItem2*> items;
    for (std::size_t i = 0; i < GetChildrenCount(); ++i) {
        auto* item = dynamic_cast<SMenuExItem2*>(GetChild(i));
        // Hidden and disabled items are left out, so the keys skip them. The list is built afresh
        // on each call and follows changes made while the menu is shown.
        if (item && item->IsVisible() && !item->IsDisabled()) items.push_back(item);
    }
    return items;
}

SMenuExItem2* SMenuExRoot2::GetHotItem() const {
    for (SMenuExItem2* item : Items()) {
        if (item->GetState() & WndState_Hover) return item;
    }
    return nullptr;
}

void SMenuExRoot2::SetHotItem(SMenuExItem2* item) {
    // Clears the other items before lighting the new one, so that two are not lit together. Null
    // just clears the highlight.
    for (SMenuExItem2* other : Items()) {
        if (other != item) other->ModifyState(0, WndState_Hover, true);
    }
    if (item) item->ModifyState(WndState_Hover, 0, true);
}

void SMenuExRoot2::OnKeyDown(UINT key, UINT, UINT) {
    const std::vector<SMenuExItem2*> items = Items();
    SMenuExItem2* hot = GetHotItem();
    const auto at = std::find(items.begin(), items.end(), hot);
    // Without a highlight the index is -1, so Down goes to item 0 and Up to the last. With three
    // items, Down from 2 gives (2 + 1) % 3 = 0. The count checks keep an empty menu from dividing
    // by zero.
    const int index = at == items.end() ? -1 : static_cast<int>(at - items.begin());
    const int count = static_cast<int>(items.size());
    switch (static_cast<int>(key)) {
        case VK_DOWN:
            if (count > 0) SetHotItem(items[(index + 1) % count]);
            return;
        case VK_UP:
            if (count > 0) SetHotItem(items[index <= 0 ? count - 1 : index - 1]);
            return;
        case VK_RETURN:
        case VK_RIGHT:
            // Enter activates any highlighted item, Right only one with a sub-menu, so Right
            // cannot choose an id by accident.
            if (hot && (key == VK_RETURN || hot->HasSubMenu())) hot->Activate();
            return;
        // Marks other keys, such as Escape, as not handled here.
        default: SetMsgHandled(false);
    }
}

}  // namespace SOUI
