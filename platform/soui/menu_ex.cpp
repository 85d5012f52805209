/*
 * Shows pop-up menus built from a private XML copy. TrackPopupMenu opens a drop-down window and
 * blocks in its loop, while OnCreateDropDown turns the XML into elements, sizes the window and
 * fits it to the monitor. A sub-menu is another SMenuEx2 linked through parent_ and opened without
 * a loop of its own, so choices and events climb that chain to the topmost menu, which holds the
 * result. A menu must be loaded before it is shown.
 */
#include "platform/soui/menu_ex.h"

#include <algorithm>

#include "platform/soui/application.h"
#include "platform/soui/attribute_text.h"
#include "platform/soui/menu_ex_item.h"
#include "platform/soui/menu_ex_root.h"
#include "platform/win32/message_loop.h"
#include "platform/win32/monitor.h"
#include "platform/win32/window.h"

namespace SOUI {

namespace {

// The menus shown by TrackPopupMenu on this thread, innermost last.
thread_local std::vector<SMenuEx2*> t_running;

}  // namespace

SMenuEx2::~SMenuEx2() { CloseSubMenu(); }

bool SMenuEx2::LoadMenu(std::wstring_view resource) {
    std::wstring error;
    SApplication& app = SApplication::Get();
    const SXmlSource* source = app.LoadXml(ResourceId::Parse(resource), error);
    if (!source) {
        app.SetLastError(L"cannot load the menu " + std::wstring(resource) + L": " + error);
        return false;
    }
    return LoadMenu(source->doc().document_element());
}

bool SMenuEx2::LoadMenu(pugi::xml_node root) {
    if (!EqualsNoCase(FromUtf8(root.name()), SMenuExRoot2::kClassName)) {
        SApplication::Get().SetLastError(L"a menu's root must be a menuRoot2, not \"" + FromUtf8(root.name()) + L"\"");
        return false;
    }
    // The name is checked first, so a refused root leaves an earlier menu untouched. The deep copy
    // lets InsertMenu change this menu without changing the source document.
    xml_.reset();
    xml_.append_copy(root);
    return true;
}

bool SMenuEx2::InsertMenu(int position, UINT flags, int id, int icon, const std::wstring& text) {
    pugi::xml_node root = GetMenuXml();
    if (!root) return false;
    pugi::xml_node before;
    int index = 0;
    // Only element nodes count, separators and lists included, not text or comments. Position -1,
    // or one past the last element, matches nothing, so `before` stays empty and the item is
    // appended.
    for (pugi::xml_node child : root.children()) {
        if (child.type() == pugi::node_element && index++ == position) {
            before = child;
            break;
        }
    }
    pugi::xml_node item = before ? root.insert_child_before("menuItem2", before) : root.append_child("menuItem2");
    item.append_attribute("id") = id;
    item.append_attribute("icon") = icon;
    item.append_attribute("text") = ToUtf8(text).c_str();
    if (flags & MF_DISABLED) item.append_attribute("enable") = 0;
    if (flags & MF_CHECKED) item.append_attribute("check") = 1;
    return true;
}

SMenuExRoot2* SMenuEx2::GetMenuRoot() const {
    return pop_up_ ? dynamic_cast<SMenuExRoot2*>(pop_up_->GetChild(0)) : nullptr;
}

// --- showing ---------------------------------------------------------------------------------

int SMenuEx2::TrackPopupMenu(UINT flags, int x, int y, HWND owner, int scale) {
    if (!GetMenuXml() || pop_up_) return 0;
    scale_ = scale;
    // Dismissing the menu does not write this field, so a second showing would otherwise return
    // the earlier choice.
    chosen_ = 0;
    t_running.push_back(this);
    Show(CRect(x, y, x + 1, y + 1), owner, true);
    t_running.erase(std::find(t_running.begin(), t_running.end(), this));
    pop_up_.reset();
    if (flags & TPM_RETURNCMD) return chosen_;
    if (chosen_ != 0 && owner) PostMessageW(owner, WM_COMMAND, MAKEWPARAM(chosen_, 0), 0);
    return chosen_ != 0 ? 1 : 0;
}

void SMenuEx2::EndMenu(int id) {
    // Only TrackPopupMenu adds to t_running, so the last entry is a menu with its own loop, not a
    // sub-menu. With none running the call does nothing.
    if (!t_running.empty()) t_running.back()->Choose(id);
}

bool SMenuEx2::Show(const CRect& screen_rect, HWND owner, bool run) {
    pop_up_ = std::make_unique<SDropDownWnd>(*this);
    if (run) return pop_up_->Run(owner, screen_rect) == IDOK;
    return pop_up_->Open(owner, screen_rect);
}

void SMenuEx2::OnCreateDropDown(SDropDownWnd& drop_down) {
    drop_down.SetHostScale(scale_);
    drop_down.SetAttribute(L"colorBkgnd", L"#ffffff");
    if (!drop_down.CreateChildren(xml_)) return;
    SWindow* root = drop_down.GetChild(0);
    root->SetAttribute(L"pos", L"0,0,-0,-0", true);
    // The menu takes the size its items ask for and stays within the work area of the monitor
    // it opens on; a sub-menu without room on the right opens on its parent's left.
    RECT at;
    GetWindowRect(drop_down.GetHwnd(), &at);
    MONITORINFO monitor;
    GetMonitorInfoW(MonitorFromPoint(POINT{at.left, at.top}, MONITOR_DEFAULTTONEAREST), &monitor);
    const RECT& area = monitor.rcWork;
    const CSize size = root->GetDesiredSize(area.right - area.left, area.bottom - area.top);
    LONG x = at.left, y = at.top;
    // A sub-menu flips to the far side of its parent item. With the work area ending at 1920, an
    // item 200 wide ending at 1900 and a sub-menu 180 wide, 2080 is too far, so x becomes 1900 -
    // 180 - 200 = 1520 and the sub-menu ends at the item's left edge, 1700. The clamps to left and
    // top come last, so an oversized menu still shows its top left corner.
    if (x + size.cx > area.right) x = parent_ ? at.left - size.cx - parent_width_ : area.right - size.cx;
    if (y + size.cy > area.bottom) y = area.bottom - size.cy;
    x = std::max(area.left, x);
    y = std::max(area.top, y);
    SetWindowPos(drop_down.GetHwnd(), nullptr, x, y, size.cx, size.cy, SWP_NOZORDER | SWP_NOACTIVATE);
    if (!parent_) root->SetFocus();
}

void SMenuEx2::OnDestroyDropDown(SDropDownWnd&, int) { CloseSubMenu(); }

bool SMenuEx2::OnDropDownEvent(EventArgs& args) {
    const SMenuEx2* top = this;
    while (top->parent_) top = top->parent_;
    return top->event_handler_ && top->event_handler_(args);
}

void SMenuEx2::Choose(int id) {
    SMenuEx2* top = this;
    while (top->parent_) top = top->parent_;
    // The result goes to the topmost menu, because its loop is the one TrackPopupMenu waits in and
    // its chosen_ is what gets returned.
    top->chosen_ = id;
    if (top->pop_up_) top->pop_up_->EndDropDown(IDOK);
}

void SMenuEx2::OpenSubMenu(SMenuExItem2& item) {
    // Hovering again over the item whose sub-menu is open must not close and rebuild it.
    if (sub_menu_item_ == &item || !pop_up_) return;
    CloseSubMenu();
    auto sub = std::make_unique<SMenuEx2>();
    if (!sub->LoadMenu(item.GetSubMenuXml())) return;
    // Parent, scale and width must be set before Show, since OnCreateDropDown reads them to size
    // and place the window.
    sub->parent_ = this;
    sub->scale_ = scale_;
    const CRect rect = item.GetWindowRect();
    POINT corner{rect.right, rect.top};
    ClientToScreen(pop_up_->GetHwnd(), &corner);
    sub->parent_width_ = rect.Width();
    if (!sub->Show(CRect(corner.x, corner.y, corner.x + 1, corner.y + 1), pop_up_->GetHwnd(), false)) return;
    pop_up_->SetPartner(sub->pop_up_.get());
    sub_menu_ = std::move(sub);
    sub_menu_item_ = &item;
}

void SMenuEx2::CloseSubMenu() {
    if (!sub_menu_) return;
    // Closes from the innermost level outwards, and clears the partner pointer before the window
    // it refers to is destroyed.
    sub_menu_->CloseSubMenu();
    if (pop_up_) pop_up_->SetPartner(nullptr);
    sub_menu_.reset();
    sub_menu_item_ = nullptr;
}

}  // namespace SOUI
