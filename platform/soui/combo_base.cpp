/*
 * Keeps one list box and shows its selected item, lending the list to a pop-up window while it is
 * dropped down. Items and selection live in the list, and the combo forwards to it through list_,
 * which stays valid wherever the list is. DropDown runs a nested loop: OnCreateDropDown moves the
 * list into the pop-up, OnDestroyDropDown takes it back. Changes made by the user reach the combo
 * as list events, changes made in code go through SetCurSel, and both end in OnSelChanged.
 */
#include "platform/soui/combo_base.h"

#include <algorithm>
#include <utility>

#include "platform/soui/application.h"
#include "platform/soui/attribute_text.h"
#include "platform/soui/control_attributes.h"
#include "platform/soui/list_events.h"
#include "platform/soui/render_target.h"
#include "platform/soui/text_format.h"
#include "platform/soui/xml_source.h"
#include "platform/win32/monitor.h"
#include "platform/win32/window.h"

namespace SOUI {

SComboBase::SComboBase() {
    SetAttribute(L"focusable", L"1", true);
    AttachList(std::make_unique<SListBox>());
}

SComboBase::~SComboBase() {
    if (drop_down_) drop_down_->EndDropDown(IDCANCEL);
}

bool SComboBase::IsClass(std::wstring_view class_name) const {
    return EqualsNoCase(class_name, kClassName) || SWindow::IsClass(class_name);
}

// Storing the new list destroys a parked predecessor, so list_ is re-pointed at once. The
// subscriptions belong to the list's own event set and must be made again for each list.
void SComboBase::AttachList(std::unique_ptr<SListBox> list) {
    parked_list_ = std::move(list);
    list_ = parked_list_.get();
    list_->SetOwner(this);
    list_->SetAttribute(L"hotTrack", L"1", true);
    list_->GetEventSet().Subscribe(EVT_LB_SELCHANGED, this, &SComboBase::OnListSelChanged);
    list_->GetEventSet().Subscribe(EVT_CMD, [this](EventArgs& args) { return OnListCommand(args); });
}

bool SComboBase::MakeList(pugi::xml_node style) {
    SApplication& app = SApplication::Get();
    const std::wstring wndclass =
        style.attribute("wndclass") ? FromUtf8(style.attribute("wndclass").value()) : DefaultListClass();
    std::unique_ptr<SWindow> made = app.CreateWindowByName(wndclass);
    // The class is checked before the current list is touched, so a refused style leaves the combo
    // with the list it had. The check also makes the static_cast below valid.
    if (!made || !made->IsClass(SListBox::kClassName)) {
        app.SetLastError(L"the list of a combo box must be a \"listbox\", not \"" + wndclass + L"\"");
        return false;
    }
    const int keep = GetCurSel();
    // The items are copied out first because AttachList destroys the list they are in.
    std::vector<std::tuple<std::wstring, int, LPARAM>> items;
    for (int i = 0; i < GetCount(); ++i)
        items.emplace_back(list_->GetText(i), list_->GetIcon(i), list_->GetItemData(i));
    AttachList(std::unique_ptr<SListBox>(static_cast<SListBox*>(made.release())));
    pugi::xml_document copy;
    // Works on a copy, so removing "wndclass" leaves the caller's node as it was.
    pugi::xml_node node = copy.append_copy(style);
    node.remove_attribute("wndclass");
    if (!list_->InitFromXml(node)) return false;
    for (const auto& [text, icon, data] : items) list_->AddString(text, icon, data);
    // Goes to the list directly, so restoring the selection does not pass through OnSelChanged.
    list_->SetCurSel(keep);
    return true;
}

bool SComboBase::TakeChildNode(pugi::xml_node node) {
    const std::string_view tag = node.name();
    if (EqualsNoCase(FromUtf8(tag), L"liststyle")) {
        // The node counts as taken even when MakeList refuses it; the combo then goes on with the
        // list it has.
        MakeList(node);
        return true;
    }
    if (tag == "items") {
        pugi::xml_document holder;
        holder.append_copy(node);
        list_->CreateChildren(holder);  // the list takes the "items" node itself
        // Applies a "curSel" that came too early, and resets it so that a second "items" node does
        // not apply it again.
        if (pending_sel_ >= 0) list_->SetCurSel(std::exchange(pending_sel_, -1));
        return true;
    }
    return false;
}

HRESULT SComboBase::OnAttribute(std::wstring_view name, std::wstring_view value, bool loading) {
    if (EqualsNoCase(name, L"dropHeight")) return ReadLength(drop_height_, value);
    if (EqualsNoCase(name, L"btnSkin")) return button_skin_.Set(value);
    if (EqualsNoCase(name, L"canWheel")) {
        can_wheel_ = ParseBool(value);
        return S_FALSE;
    }
    if (EqualsNoCase(name, L"dropDown")) return S_FALSE;  // the list-only style is the one there is
    if (EqualsNoCase(name, L"curSel")) {
        const auto index = ParseInteger(value);
        if (!index) return E_INVALIDARG;
        // An index the list refuses is kept for later. With curSel="1" and three items in the
        // layout, the list is still empty here, so 1 waits until TakeChildNode has added them.
        if (!list_->SetCurSel(static_cast<int>(*index))) pending_sel_ = static_cast<int>(*index);
        return S_OK;
    }
    return SWindow::OnAttribute(name, value, loading);
}

// --- items and selection ---------------------------------------------------------------------

int SComboBase::InsertItem(int index, const std::wstring& text, int icon, LPARAM data) {
    return list_->InsertString(index, text, icon, data);
}

bool SComboBase::DeleteString(int index) {
    // Must be read before the deletion, after which the index no longer stands for the same item.
    const bool was_selected = index == GetCurSel();
    if (!list_->DeleteString(index)) return false;
    if (was_selected) OnSelChanged();
    return true;
}

void SComboBase::ResetContent() {
    // Goes through SetCurSel so that losing a selection is announced; with nothing selected, old
    // and new are both -1 and no event is raised.
    SetCurSel(-1);
    list_->DeleteAll();
}

bool SComboBase::SetCurSel(int index) {
    const int old = GetCurSel();
    if (!list_->SetCurSel(index)) return false;
    // Selecting the current item again succeeds without an event.
    if (old != index) OnSelChanged();
    return true;
}

void SComboBase::OnSelChanged() {
    Invalidate();
    EventCBSelChange args(this, GetCurSel());
    FireEvent(args);
}

bool SComboBase::OnListSelChanged(EventArgs& args) {
    OnSelChanged();
    // The hook for user changes runs only while the pop-up is open, and after OnSelChanged has
    // raised the combo's own event.
    if (const auto* changed = dynamic_cast<EventLBSelChanged*>(&args); changed && drop_down_)
        OnListSelChangedByUser(changed->nOldSel, changed->nNewSel);
    return true;
}

bool SComboBase::OnListCommand(EventArgs&) {
    // Ends the nested loop, so the DropDown call that is still waiting returns IDOK.
    CloseUp(IDOK);
    return true;
}

// --- the pop-up ------------------------------------------------------------------------------

int SComboBase::DropDown() {
    SHostWnd* host = GetContainer();
    // A second call while the list is down, or a call on a combo without a host window, opens
    // nothing and reports IDCANCEL.
    if (drop_down_ || !host || !host->GetHwnd()) return IDCANCEL;
    const std::unique_ptr<SDropDownWnd> pop_up = CreateDropDownWnd();
    // Set before Run, because CloseUp, IsDropdown and OnPaint look at it while the nested loop
    // runs. It is cleared again before pop_up is destroyed.
    drop_down_ = pop_up.get();
    Invalidate();
    const int code = pop_up->Run(host->GetHwnd(), GetDropDownRect());
    drop_down_ = nullptr;
    Invalidate();
    return code;
}

void SComboBase::CloseUp(int code) {
    if (drop_down_) drop_down_->EndDropDown(code);
}

CRect SComboBase::GetDropDownRect() {
    const CRect own = GetWindowRect();
    POINT top_left{own.left, own.top};
    ClientToScreen(GetContainer()->GetHwnd(), &top_left);
    const int wanted = LengthToPixels(drop_height_);
    // The 2 extra pixels are the margin of 1 on each side that OnCreateDropDown gives the list.
    // Three rows of 20 make 62; a drop height of 200 leaves that alone, and one of zero or less
    // sets no limit. The result is at least one row.
    const int content = list_->GetContentHeight() + 2;
    const int height = std::max(list_->GetItemHeight(), wanted > 0 ? std::min(wanted, content) : content);
    // Within the work area of the combo's monitor (not over its panels): below the combo when
    // it fits there, else above when it fits there, else where there is more room.
    const RECT combo_on_screen{top_left.x, top_left.y, top_left.x + own.Width(), top_left.y + own.Height()};
    MONITORINFO monitor;
    GetMonitorInfoW(MonitorFromRect(&combo_on_screen, MONITOR_DEFAULTTONEAREST), &monitor);
    const RECT work = monitor.rcWork;
    const int below = combo_on_screen.bottom;
    const int room_below = work.bottom - below, room_above = combo_on_screen.top - work.top;
    // For a height of 62 with 36 pixels below and 500 above, this is false, and a combo whose top
    // is at 500 gets its pop-up at 500 - 62 = 438.
    const bool drop_below = height <= room_below || (height > room_above && room_below >= room_above);
    // Cuts the pop-up to the room on the chosen side, but not below one row, even if that row then
    // overhangs the work area.
    const int shown = std::min(height, std::max(drop_below ? room_below : room_above, list_->GetItemHeight()));
    const int top = drop_below ? below : combo_on_screen.top - shown;
    // The left edge is limited last, so a combo wider than the work area lines up with its left
    // side.
    const int left = std::max<int>(work.left, std::min<int>(top_left.x, work.right - own.Width()));
    return CRect(left, top, left + own.Width(), top + shown);
}

void SComboBase::OnCreateDropDown(SDropDownWnd& drop_down) {
    drop_down.SetHostScale(GetScale());
    drop_down.SetAttribute(L"colorBkgnd", L"#ffffff");
    list_->SetAttribute(L"pos", L"0,0,-0,-0", true);
    list_->SetAttribute(L"margin", L"1", true);
    list_->SetAttribute(L"colorBkgnd", L"#ffffff", true);
    // Ownership passes to the pop-up here: parked_list_ is null until OnDestroyDropDown, while
    // list_ still points at the list.
    drop_down.InsertChild(std::move(parked_list_));
    // The list needs its size before EnsureVisible can scroll to the selected item. The focus
    // sends Up, Down and Enter to the list while it is open.
    drop_down.UpdateLayout();
    list_->SetFocus();
    list_->EnsureVisible(GetCurSel());
}

void SComboBase::OnDestroyDropDown(SDropDownWnd& drop_down, int) {
    // Takes the list back from its parent, so it outlives the pop-up. The cast holds because the
    // child removed is list_ itself.
    parked_list_.reset(static_cast<SListBox*>(drop_down.RemoveChild(list_).release()));
}

// --- painting and input ----------------------------------------------------------------------

CRect SComboBase::GetButtonRect() const {
    const CRect client = GetClientRect();
    ISkinObj* skin = button_skin_.Get(GetScale());
    // Without a skin that has a width, the button is a square as high as the client area.
    const int width = skin && skin->GetSkinSize().cx > 0 ? skin->GetSkinSize().cx : client.Height();
    return CRect(client.right - width, client.top, client.right, client.bottom);
}

CRect SComboBase::GetTextRect() const {
    CRect text = GetContentRect();
    text.right = std::min(text.right, GetButtonRect().left);
    return text;
}

void SComboBase::DrawContent(SRenderTarget& rt) {
    const int sel = GetCurSel();
    if (sel < 0) return;
    rt.SelectFont(GetFont(), GetScale());
    rt.DrawText(list_->GetText(sel), GetTextRect(),
                (GetTextFormat() & (DT_CENTER | DT_RIGHT)) | DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS,
                GetTextColor());
}

void SComboBase::OnPaint(SRenderTarget& rt) {
    DrawContent(rt);
    const CRect button = GetButtonRect();
    DWORD state = GetState() & (WndState_Hover | WndState_Disable);
    // The button looks pressed for as long as the pop-up is open, which is why DropDown
    // invalidates on both sides of Run.
    if (drop_down_) state |= WndState_PushDown;
    if (ISkinObj* skin = button_skin_.Get(GetScale())) {
        skin->Draw(rt, button, state);
        return;
    }
    // A chevron pointing down.
    const int cx = (button.left + button.right) / 2, cy = (button.top + button.bottom) / 2;
    // Rows that shrink by a pixel at each end form the arrow. A button 24 high gives half = 3:
    // four rows, from cx - 3 to cx + 3 at cy - 1 down to a point at cy + 2.
    const int half = std::max(2, button.Height() / 8);
    const COLORREF colour = IsDisabled(true) ? RGBA(180, 180, 180, 255) : RGBA(96, 96, 96, 255);
    for (int i = 0; i <= half; ++i)
        rt.DrawLine(CPoint(cx - half + i, cy - half / 2 + i), CPoint(cx + half - i, cy - half / 2 + i), colour);
}

// Returns only after the pop-up has closed, as DropDown runs its own loop.
void SComboBase::OnLButtonDown(UINT, CPoint) { DropDown(); }
void SComboBase::OnLButtonUp(UINT, CPoint) {}

void SComboBase::OnKeyDown(UINT key, UINT, UINT) {
    const int sel = GetCurSel();
    switch (static_cast<int>(key)) {
        case VK_UP:
            // At either end of the list the key is still consumed but changes nothing, so no event
            // is raised.
            if (sel > 0) SetCurSel(sel - 1);
            return;
        case VK_DOWN:
            if (sel + 1 < GetCount()) SetCurSel(sel + 1);
            return;
        case VK_F1 + 3: DropDown(); return;  // F4
        default: SetMsgHandled(false);
    }
}

bool SComboBase::ProcessSwndMessage(UINT message, WPARAM wparam, LPARAM lparam, LRESULT& result) {
    if (message == WM_MOUSEWHEEL) {
        result = 0;
        // The test for an empty list also protects the clamp below, whose upper bound would be -1,
        // under its lower bound of 0.
        if (!can_wheel_ || GetCount() == 0) return false;
        const int step = GET_WHEEL_DELTA_WPARAM(wparam) > 0 ? -1 : 1;
        // One step per message, whatever the size of the delta. With nothing selected, either
        // direction lands on item 0: -1 + 1 is 0, and -1 - 1 = -2 is raised to 0.
        SetCurSel(std::clamp(GetCurSel() + step, 0, GetCount() - 1));
        return true;
    }
    return SWindow::ProcessSwndMessage(message, wparam, lparam, result);
}

}  // namespace SOUI
