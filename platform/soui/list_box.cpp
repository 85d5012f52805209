/*
 * Keeps a list of equally high rows that the control draws itself, with no child window per row. A
 * row's place is plain arithmetic on its index, the item height and the vertical scroll position,
 * and painting, hit testing and scrolling share it. Selection, hot row and pressed row are indices
 * into the item vector, so code that changes the vector has to look after them and bring the
 * scroll bar up to date. Mouse and key input end in SetCurSel, which raises the selection event; a
 * completed click then raises the command.
 */
#include "platform/soui/list_box.h"

#include <algorithm>

#include "platform/soui/application.h"
#include "platform/soui/attribute_text.h"
#include "platform/soui/control_attributes.h"
#include "platform/soui/list_events.h"
#include "platform/soui/render_target.h"
#include "platform/soui/text_format.h"
#include "platform/win32/window_constants.h"

namespace SOUI {

SListBox::SListBox() { SetAttribute(L"focusable", L"1", true); }

bool SListBox::IsClass(std::wstring_view class_name) const {
    return EqualsNoCase(class_name, kClassName) || SPanel::IsClass(class_name);
}

HRESULT SListBox::OnAttribute(std::wstring_view name, std::wstring_view value, bool loading) {
    struct Length {
        const wchar_t* name;
        SLayoutSize SListBox::*member;
    };
    // Pointers to members let one loop serve the five lengths. The scroll bar is recalculated
    // because the item height decides the content height.
    for (const Length& l : {Length{L"itemHeight", &SListBox::item_height_}, Length{L"icon-x", &SListBox::icon_x_},
                            Length{L"icon-y", &SListBox::icon_y_}, Length{L"text-x", &SListBox::text_x_},
                            Length{L"text-y", &SListBox::text_y_}}) {
        if (!EqualsNoCase(name, l.name)) continue;
        const HRESULT hr = ReadLength(this->*l.member, value);
        if (hr == S_OK) UpdateScrollBar();
        return hr;
    }
    struct Colour {
        const wchar_t* name;
        COLORREF SListBox::*member;
    };
    for (const Colour& c :
         {Colour{L"colorItemBkgnd", &SListBox::colour_bkgnd_}, Colour{L"colorItemBkgnd2", &SListBox::colour_bkgnd2_},
          Colour{L"colorItemSelBkgnd", &SListBox::colour_sel_bkgnd_},
          Colour{L"colorItemHotBkgnd", &SListBox::colour_hot_bkgnd_},
          Colour{L"colorSelText", &SListBox::colour_sel_text_}}) {
        if (EqualsNoCase(name, c.name)) return ReadColour(this->*c.member, value);
    }
    if (EqualsNoCase(name, L"itemSkin")) return item_skin_.Set(value);
    if (EqualsNoCase(name, L"iconSkin")) return icon_skin_.Set(value);
    if (EqualsNoCase(name, L"hotTrack")) {
        hot_track_ = ParseBool(value);
        return S_FALSE;
    }
    // The index isn't checked against the count, since the attribute may be read before the items.
    // With "curSel" 3 and two items, GetCurSel answers -1; once a fourth item exists it answers 3.
    if (EqualsNoCase(name, L"curSel")) {
        const auto index = ParseInteger(value);
        if (!index) return E_INVALIDARG;
        cur_sel_ = static_cast<int>(*index);
        return S_OK;
    }
    return SPanel::OnAttribute(name, value, loading);
}

// The "text" attribute wins over the element's body. An item without an icon gets -1 and one
// without data gets 0. Items are appended to what the list holds, and a node of another name is
// refused with false.
bool SListBox::TakeChildNode(pugi::xml_node node) {
    if (std::string_view(node.name()) != "items") return false;
    for (const auto& item : node.children("item")) {
        const std::wstring text =
            item.attribute("text") ? FromUtf8(item.attribute("text").value()) : FromUtf8(item.text().get());
        AddString(SApplication::Get().ResolveValue(text), item.attribute("icon").as_int(-1),
                  static_cast<LPARAM>(item.attribute("data").as_llong(0)));
    }
    return true;
}

// --- items -----------------------------------------------------------------------------------

int SListBox::InsertString(int index, const std::wstring& text, int icon, LPARAM data) {
    // An index out of range is no error: the item goes to the end.
    if (index < 0 || index > GetCount()) index = GetCount();
    // A "curSel" read before the items stays where it is.
    const bool selected = cur_sel_ >= 0 && cur_sel_ < GetCount();
    items_.insert(items_.begin() + index, Item{text, icon, data});
    // The selection stays on its item, not on its number: with 5 selected, an insertion at 0 makes
    // it 6. The flag was taken before the insertion, so a "curSel" of 2 isn't pushed along while
    // the first three items arrive.
    if (selected && cur_sel_ >= index) ++cur_sel_;
    UpdateScrollBar();
    Invalidate();
    return index;
}

bool SListBox::DeleteString(int index) {
    if (index < 0 || index >= GetCount()) return false;
    items_.erase(items_.begin() + index);
    // Deleting the selected item clears the selection, and deleting an earlier one shifts it down:
    // 5 becomes 4 when item 2 goes. No event is raised for either.
    if (cur_sel_ == index)
        cur_sel_ = -1;
    else if (cur_sel_ > index)
        --cur_sel_;
    // These indices may now mean another item or none. With the press forgotten, the coming button
    // release raises no command.
    hot_ = pressed_ = -1;
    UpdateScrollBar();
    Invalidate();
    return true;
}

void SListBox::DeleteAll() {
    items_.clear();
    cur_sel_ = hot_ = pressed_ = -1;
    UpdateScrollBar();
    Invalidate();
}

std::wstring SListBox::GetText(int index) const {
    return index >= 0 && index < GetCount() ? items_[index].text : std::wstring();
}
// -1 stands both for an item without an icon and for an index outside the list.
int SListBox::GetIcon(int index) const { return index >= 0 && index < GetCount() ? items_[index].icon : -1; }
LPARAM SListBox::GetItemData(int index) const { return index >= 0 && index < GetCount() ? items_[index].data : 0; }

bool SListBox::SetItemData(int index, LPARAM data) {
    if (index < 0 || index >= GetCount()) return false;
    items_[index].data = data;
    return true;
}

bool SListBox::SetCurSel(int index, bool notify) {
    if (index < -1 || index >= GetCount()) return false;
    const int old = GetCurSel();
    // Selecting the current item again succeeds without a redraw or an event.
    if (index == old) return true;
    cur_sel_ = index;
    RedrawItem(old);
    RedrawItem(index);
    // The new selection is already stored, so a handler that calls GetCurSel gets the new index.
    if (notify) {
        EventLBSelChanged args(this, old, index);
        FireEvent(args);
    }
    return true;
}

// --- geometry --------------------------------------------------------------------------------

void SListBox::UpdateScrollBar() {
    const CRect view = GetClientRect();
    const bool need = GetContentHeight() > view.Height();
    ShowScrollBar(SSB_VERT, need);
    // The range ends one pixel before the content height: 12 rows of 20 give 0..239, and with a
    // page of 100 the furthest position is 140.
    SetScrollInfo(true, 0, std::max(0, GetContentHeight() - 1), GetViewRect().Height(), GetScrollPos(true), false);
}

void SListBox::OnScaleChanged(int scale) {
    SPanel::OnScaleChanged(scale);
    UpdateScrollBar();
}

// The rectangle may lie partly or wholly outside the view, so callers clip it. With rows of 20
// scrolled by 140, item 11 spans 80..100 from the view's top.
CRect SListBox::GetItemRect(int index) const {
    const CRect view = GetViewRect();
    const int height = GetItemHeight();
    const int top = view.top + index * height - GetScrollPos(true);
    return CRect(view.left, top, view.right, top + height);
}

int SListBox::HitTest(CPoint point) const {
    const CRect view = GetViewRect();
    // The height test also guards the division below.
    if (!view.PtInRect(point) || GetItemHeight() <= 0) return -1;
    // The inverse of GetItemRect: 45 pixels down an unscrolled list of 20-pixel rows is row 2. A
    // point below the last item gives -1.
    const int index = (point.y - view.top + GetScrollPos(true)) / GetItemHeight();
    return index < GetCount() ? index : -1;
}

// Scrolls as little as possible: a row above the view comes to its top, one below it to its
// bottom. Item 11 with rows of 20 and a page of 100 needs position 240 - 100 = 140.
void SListBox::EnsureVisible(int index) {
    if (index < 0 || index >= GetCount()) return;
    const int height = GetItemHeight();
    const int top = index * height, page = GetViewRect().Height();
    const int pos = GetScrollPos(true);
    if (top < pos)
        SetScrollPos(true, top);
    else if (top + height > pos + page)
        SetScrollPos(true, top + height - page);
}

// An index outside the list is ignored, so callers can pass -1 for "no row".
void SListBox::RedrawItem(int index) {
    if (index >= 0 && index < GetCount()) InvalidateRect(GetItemRect(index).Intersect(GetViewRect()));
}

// --- painting --------------------------------------------------------------------------------

void SListBox::OnPaint(SRenderTarget& rt) {
    DrawItems(rt);
    SPanel::OnPaint(rt);  // the bars over the items
}

void SListBox::DrawItems(SRenderTarget& rt) {
    const CRect view = GetViewRect();
    const int height = GetItemHeight();
    if (height <= 0 || view.IsRectEmpty()) return;
    // The first and last rows may be cut by the view's edges, and the clip keeps them inside it.
    rt.PushClipRect(view);
    rt.SelectFont(GetFont(), GetScale());
    const int first = GetScrollPos(true) / height;
    // When the rows fit exactly this counts one row too far (100 / 20 = 5, which starts at the
    // lower edge), and the clip hides it. An empty list gives -1 and the loop doesn't run.
    const int last = std::min(GetCount() - 1, (GetScrollPos(true) + view.Height()) / height);
    for (int i = first; i <= last; ++i) DrawItem(rt, GetItemRect(i), i);
    rt.PopClip();
}

// Selection outranks hovering, so the selected row looks the same with the pointer over it.
DWORD SListBox::ItemState(int index) const {
    if (index == GetCurSel()) return WndState_PushDown;
    return hot_track_ && index == hot_ ? WndState_Hover : WndState_Normal;
}

CRect SListBox::ImageRect(const CRect& rect, CSize size) const {
    const int x = rect.left + PixelsOf(icon_x_);
    // Without "icon-y" the image is centred, 2 pixels down for a height of 16 in a row of 20; an
    // image taller than the row starts at the row's top.
    const int y = icon_y_.IsSpecified() ? rect.top + PixelsOf(icon_y_)
                                        : rect.top + std::max<int>(0, (rect.Height() - size.cy) / 2);
    return CRect(x, y, x + size.cx, y + size.cy);
}

int SListBox::DrawItemImage(SRenderTarget& rt, const CRect& rect, int index, DWORD) {
    ISkinObj* icons = icon_skin_.Get(GetScale());
    const int icon_index = items_[index].icon;
    // Without an image the text starts at the row's left edge plus "text-x"; with one, that offset
    // counts from the image's right edge.
    if (!icons || icon_index < 0) return rect.left + PixelsOf(text_x_);
    const CRect image = ImageRect(rect, icons->GetSkinSize());
    icons->Draw(rt, image, static_cast<DWORD>(icon_index));
    return image.right + PixelsOf(text_x_);
}

// The selected text colour goes with the plain selected background, so an item skin switches it
// off.
COLORREF SListBox::ItemTextColour(int index, DWORD) const {
    return index == GetCurSel() && colour_sel_text_ != CR_INVALID && !HasItemSkin() ? colour_sel_text_ : GetTextColor();
}

void SListBox::DrawItem(SRenderTarget& rt, const CRect& rect, int index) {
    const DWORD state = ItemState(index);
    COLORREF background = (index % 2 == 1 && colour_bkgnd2_ != CR_INVALID) ? colour_bkgnd2_ : colour_bkgnd_;
    // An item skin replaces the background colours altogether, the odd-row colour included.
    if (ISkinObj* skin = item_skin_.Get(GetScale())) {
        skin->Draw(rt, rect, state);
    } else {
        if (state == WndState_PushDown && colour_sel_bkgnd_ != CR_INVALID) background = colour_sel_bkgnd_;
        if (state == WndState_Hover && colour_hot_bkgnd_ != CR_INVALID) background = colour_hot_bkgnd_;
        if (background != CR_INVALID) rt.FillSolidRect(rect, background);
    }
    CRect text(DrawItemImage(rt, rect, index, state), rect.top, rect.right, rect.bottom);
    // From the control's own format just the horizontal alignment is taken over; rows are always
    // one line. A given "text-y" replaces vertical centring with an offset from the row's top.
    UINT format = (GetTextFormat() & (DT_CENTER | DT_RIGHT)) | DT_SINGLELINE | DT_END_ELLIPSIS;
    if (text_y_.IsSpecified())
        text.top += PixelsOf(text_y_);
    else
        format |= DT_VCENTER;
    rt.DrawText(ShownItemText(index, text), text, format, ItemTextColour(index, state));
}

// --- input -----------------------------------------------------------------------------------

void SListBox::OnLButtonDown(UINT, CPoint point) {
    // The scroll bars get the press first, so a click on one doesn't select the row beside it.
    if (BarMouseDown(point)) return;
    pressed_ = HitTest(point);
    if (pressed_ < 0) return;
    // With the capture, a release outside the control still arrives here and ends the press.
    SetCapture();
    SetCurSel(pressed_, true);
}

void SListBox::OnLButtonUp(UINT flags, CPoint point) {
    if (IsTrackingBar()) {
        SPanel::OnLButtonUp(flags, point);
        return;
    }
    ReleaseCapture();
    // A press dragged to another row and released there is no click, although the press has
    // already selected its row.
    const bool click = pressed_ >= 0 && HitTest(point) == pressed_;
    pressed_ = -1;
    if (click) FireCommand();
}

void SListBox::OnMouseMove(UINT flags, CPoint point) {
    SPanel::OnMouseMove(flags, point);
    if (!hot_track_ || IsTrackingBar()) return;
    const int hot = HitTest(point);
    // Repainting is limited to a change of row: the one left and the one entered.
    if (hot == hot_) return;
    RedrawItem(hot_);
    hot_ = hot;
    RedrawItem(hot_);
}

void SListBox::OnMouseLeave() {
    SPanel::OnMouseLeave();
    RedrawItem(hot_);
    hot_ = -1;
}

void SListBox::OnKeyDown(UINT key, UINT, UINT) {
    // At least one row, so paging still moves in a view lower than a row; the inner maximum avoids
    // a division by zero.
    const int page = std::max(1, GetViewRect().Height() / std::max(1, GetItemHeight()));
    const int sel = GetCurSel();
    // Without a selection, -1, both Up and Down lead to row 0.
    int target = sel;
    switch (static_cast<int>(key)) {
        case VK_UP: target = std::max(0, sel - 1); break;
        case VK_DOWN: target = std::min(GetCount() - 1, sel + 1); break;
        case VK_PRIOR: target = std::max(0, sel - page); break;
        case VK_NEXT: target = std::min(GetCount() - 1, sel + page); break;
        case VK_HOME: target = 0; break;
        case VK_END: target = GetCount() - 1; break;
        default: SetMsgHandled(false); return;
    }
    // In an empty list Down and End give -1, but Up and Home give 0, which is why the count is
    // tested as well.
    if (target < 0 || GetCount() == 0) return;
    SetCurSel(target, true);
    EnsureVisible(target);
}

}  // namespace SOUI
