/*
 * Runs a multi-column list whose selection lives in its adapter, with band selection, dragging of
 * selected rows, and an optional placeholder row. ProcessSwndMessage sorts the input: keys go to
 * OnKeyMessage, the wheel first to the selected row, and mouse messages over the rows to OnMouse,
 * which picks the gesture and then hands the message to the row panel under the pointer. Gestures
 * share the press ticks, the armed and marquee flags and the mouse capture; ButtonUp, OnKillFocus
 * and SetAdapter each end them. Hover and key targets are kept as row numbers, because panels can
 * be rebuilt at any selection change.
 */
#include "ui/controls/mc_list_view_ex.h"

#include <algorithm>
#include <string_view>
#include <utility>

#include "platform/soui/attribute_text.h"
#include "platform/soui/control_attributes.h"
#include "platform/soui/host_wnd.h"
#include "platform/soui/item_locator.h"
#include "platform/soui/item_panel.h"
#include "platform/soui/list_events.h"
#include "platform/soui/render_target.h"
#include "platform/win32/input.h"
#include "platform/win32/message_clock.h"
#include "platform/win32/window_constants.h"

namespace SOUI {
namespace {

// The wheel lies inside the mouse range but is left out, because ProcessSwndMessage gives it a
// path of its own.
bool IsMouseMessage(UINT message) {
    return message >= WM_MOUSEFIRST && message <= WM_MOUSELAST && message != WM_MOUSEWHEEL;
}

// A band can be dragged up or to the left, so its start is not always the top left corner.
CRect Normalised(CPoint a, CPoint b) {
    return CRect(std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y));
}

CRect Inflated(CRect rect, int by) {
    rect.InflateRect(RECT{by, by, by, by});
    return rect;
}

// A stored value yields S_FALSE, which is still a success code, so a caller must not take "not
// S_OK" for failure. On bad input the target keeps its old value.
HRESULT ReadInt(int& target, std::wstring_view value) {
    const auto parsed = ParseInteger(value);
    if (!parsed) return E_INVALIDARG;
    target = static_cast<int>(*parsed);
    return S_FALSE;
}

}  // namespace

SMCListViewEx::~SMCListViewEx() {
    // The panels go with the base; nothing may point into them after this.
    capture_panel_ = nullptr;
    hover_row_ = -1;
    key_row_ = -1;
}

bool SMCListViewEx::IsClass(std::wstring_view class_name) const {
    return EqualsNoCase(class_name, kClassName) || SMCListView::IsClass(class_name);
}

HRESULT SMCListViewEx::OnAttribute(std::wstring_view name, std::wstring_view value, bool loading) {
    if (EqualsNoCase(name, L"canSwapItem")) return ReadInt(can_swap_, value);
    if (EqualsNoCase(name, L"wantTab")) return ReadInt(want_tab_, value);
    // The number is only checked, neither stored nor passed to the base: TrackHover follows the
    // pointer whatever it says.
    if (EqualsNoCase(name, L"hotTrack")) return ParseInteger(value) ? S_FALSE : E_INVALIDARG;
    if (EqualsNoCase(name, L"hscrollshow") || EqualsNoCase(name, L"vscrollshow")) {
        (EqualsNoCase(name, L"hscrollshow") ? h_scroll_show_ : v_scroll_show_) = ParseBool(value);
        return S_FALSE;
    }
    if (EqualsNoCase(name, L"dropBkAlpha")) return ReadInt(drop_bk_alpha_, value);
    if (EqualsNoCase(name, L"droplineheight")) {
        const HRESULT hr = ReadInt(drop_line_height_, value);
        return hr == S_FALSE ? S_OK : hr;
    }
    if (EqualsNoCase(name, L"colorSwapLine") || EqualsNoCase(name, L"colorDropBk")) {
        COLORREF& target = EqualsNoCase(name, L"colorSwapLine") ? swap_line_colour_ : drop_bk_colour_;
        const HRESULT hr = ReadColour(target, value);
        return hr == S_OK ? S_FALSE : hr;
    }
    return SMCListView::OnAttribute(name, value, loading);
}

// An adapter of the wrong kind is refused before anything is touched, so the old one stays in use
// with its gesture state. Null is accepted and detaches the list.
bool SMCListViewEx::SetAdapter(std::shared_ptr<ILvAdapter> adapter) {
    if (adapter && !dynamic_cast<IMcAdapterEx*>(adapter.get())) return false;
    // The panels of the old adapter are dropped below; the gesture state that points at them
    // goes first.
    LeaveHover();
    capture_panel_ = nullptr;
    key_row_ = -1;
    EndMarquee();
    drag_armed_ = false;
    return SMCListView::SetAdapter(std::move(adapter));
}

// Rows past the end are ignored and anything below -1 becomes -1. The adapter is told before the
// base, so handlers run by the base already see the new selection. If the base ends on another
// row, the adapter goes back to the old single row; a wider selection is not restored.
void SMCListViewEx::SetSel(int row, bool notify) {
    IMcAdapterEx* adapter = Adapter();
    if (!adapter || row >= adapter->getCount()) return;
    row = std::max(row, -1);
    // The keys follow the selection to another row.
    if (row != key_row_) key_row_ = -1;
    const int old = GetSel();
    adapter->SelSingle(row);
    SMCListView::SetSel(row, notify);
    if (GetSel() != row) adapter->SelSingle(old);  // a handler refused the change
}

// The check state comes from the adapter, not from GetSel, so several rows can show as selected at
// once.
DWORD SMCListViewEx::RowState(int row) const {
    DWORD state = row == hover_row_ ? WndState_Hover : WndState_Normal;
    if (const IMcAdapterEx* adapter = Adapter(); adapter && adapter->IsSelected(row)) state |= WndState_Check;
    return state;
}

// Without this, GetCursorName would go on using the captured panel after it is gone.
void SMCListViewEx::OnPanelLeaving(SItemPanel& panel) {
    if (capture_panel_ == &panel) capture_panel_ = nullptr;
}

// --- placeholder row -------------------------------------------------------------------------

bool SMCListViewEx::TakeChildNode(pugi::xml_node node) {
    if (std::string_view(node.name()) != "template_holder") return SMCListView::TakeChildNode(node);
    // A second template replaces the first. The exchange clears holder_ before the child is
    // destroyed, so code that runs during the destruction finds no placeholder.
    if (holder_) DestroyChild(std::exchange(holder_, nullptr));
    holder_template_.reset();
    holder_template_.append_copy(node);
    auto panel = std::make_unique<SItemPanel>(*this);
    panel->GetEventSet().Subscribe(EVT_ITEMPANEL_CLICK, this, &SMCListViewEx::OnHolderClick);
    // The list owns the panel as its child; holder_ is only a plain pointer to it.
    holder_ = static_cast<SItemPanel*>(InsertChild(std::move(panel)));
    holder_->InitFromXml(holder_template_.first_child());
    return true;
}

// Gives the row before which the placeholder stands, -1 when there is none. The index moves with
// the scroll position, which keeps the placeholder near the bottom of the view. With slots of 25,
// a height of 100 and no scrolling it is 0 + 4 - 1 = 3; at height 110 it is 4, the slot that is
// cut off. With only three rows the result is 3, just behind the last one.
int SMCListViewEx::GetHolderIndex() const {
    if (!holder_) return -1;
    IMcAdapterEx* adapter = Adapter();
    const IListViewItemLocator* locator = GetItemLocator();
    if (!adapter || !locator) return 0;
    const int slot = locator->GetItemHeight(0) + locator->GetDividerSize();
    if (slot <= 0) return 0;
    const int height = GetListRect().Height();
    // The last slot that shows whole, or the one cut off at the bottom.
    const int index = std::max(0, GetScrollPos(true) / slot + height / slot - (height % slot == 0 ? 1 : 0));
    const int count = adapter->getCount();
    return index > count - 1 ? count : index;
}

// Includes the divider. With fixed heights the placeholder is as high as a row; otherwise its
// panel is measured once per content width and the result is reused until the width changes or
// PlaceChildren drops it.
int SMCListViewEx::HolderHeight() const {
    const IListViewItemLocator* locator = GetItemLocator();
    if (!holder_ || !locator) return 0;
    if (locator->IsFixHeight()) return locator->GetItemHeight(0) + locator->GetDividerSize();
    const int width = GetContentWidth();
    if (!holder_measure_ || holder_measure_->width != width)
        holder_measure_ = HolderMeasure{width, holder_->GetDesiredSize(width, 100000).cy};
    return holder_measure_->height + locator->GetDividerSize();
}

void SMCListViewEx::PlaceChildren() {
    // The panel's content may have changed at the same width, which the width check would not
    // notice. Dropping the value before the base lays out makes that pass measure again.
    holder_measure_.reset();
    SMCListView::PlaceChildren();
}

int SMCListViewEx::GetContentHeight() const { return SMCListView::GetContentHeight() + HolderHeight(); }

// Rows from the placeholder's index on move down by its height, which opens the gap that
// OnRowsPlaced fills.
CRect SMCListViewEx::RowRect(int row) const {
    CRect rect = SMCListView::RowRect(row);
    if (holder_ && row >= GetHolderIndex()) rect.OffsetRect(0, HolderHeight());
    return rect;
}

void SMCListViewEx::OnRowsPlaced() {
    if (!holder_) return;
    // Asks the base for the place, since this class's own RowRect would already add the
    // placeholder's height and put the panel one place too low.
    CRect rect = SMCListView::RowRect(GetHolderIndex());
    rect.bottom = rect.top + HolderHeight() - GetItemLocator()->GetDividerSize();
    holder_->SetColorize(GetColorize());
    holder_->Move(rect);
}

bool SMCListViewEx::OnHolderClick(EventArgs&) {
    if (GetSel() != -1) SetSel(-1, true);
    return true;
}

// --- mouse -----------------------------------------------------------------------------------

SWindow* SMCListViewEx::HitTest(CPoint point) {
    // Over the rows the view takes the mouse and hands it on to the row panels itself.
    if (IsVisible() && Adapter() && GetListRect().PtInRect(point)) return this;
    return SMCListView::HitTest(point);
}

// A negative first row means that no row is visible, and the loop is skipped. The placeholder is
// tried last, so a row panel wins where both contain the point.
SItemPanel* SMCListViewEx::PanelAt(CPoint point) const {
    if (!GetListRect().PtInRect(point)) return nullptr;
    for (int i = 0, first = GetFirstVisibleRow(); first >= 0 && i < GetVisiblePanelCount(); ++i) {
        SItemPanel* panel = GetItemPanel(first + i);
        if (panel && panel->GetWindowRect().PtInRect(point)) return panel;
    }
    return holder_ && holder_->GetWindowRect().PtInRect(point) ? holder_ : nullptr;
}

const wchar_t* SMCListViewEx::GetCursorName(CPoint point) const {
    // The panel holding the mouse comes before the hovered one, so the cursor does not change when
    // a drag leaves the element that started it.
    SItemPanel* panel = capture_panel_ ? capture_panel_ : GetHoverPanel();
    if (panel) {
        if (SWindow* element = panel->HitTest(point)) return element->GetCursorName(point);
        return panel->GetCursorName(point);
    }
    return SMCListView::GetCursorName(point);
}

bool SMCListViewEx::OnUpdateToolTip(CPoint point, SwndToolTipInfo& info) const {
    if (SItemPanel* panel = GetHoverPanel()) {
        const SWindow* element = panel->HitTest(point);
        if ((element ? element : panel)->OnUpdateToolTip(point, info)) return true;
    }
    return SMCListView::OnUpdateToolTip(point, info);
}

// The order of the tests matters: keys and the wheel must be taken out before the mouse test, and
// without an adapter everything goes to the base. A wheel message that the selected row declines
// fails the mouse test too, and so reaches the base.
bool SMCListViewEx::ProcessSwndMessage(UINT message, WPARAM wparam, LPARAM lparam, LRESULT& result) {
    IMcAdapterEx* adapter = Adapter();
    if (adapter && SItemPanel::IsKeyInput(message)) return OnKeyMessage(message, wparam, lparam, result);
    if (adapter && message == WM_MOUSEWHEEL && WheelToSelectedRow(wparam, lparam)) {
        result = 0;
        return true;
    }
    if (!adapter || !IsMouseMessage(message)) return SMCListView::ProcessSwndMessage(message, wparam, lparam, result);
    const CPoint point(GET_X_LPARAM(lparam), GET_Y_LPARAM(lparam));
    // The scroll bars keep the panel's own handling, unless a gesture over the rows holds the mouse.
    if (IsTrackingBar() || (!IsCaptured() && !GetListRect().PtInRect(point)))
        return SMCListView::ProcessSwndMessage(message, wparam, lparam, result);
    OnMouse(*adapter, message, wparam, point);
    result = 0;
    return true;
}

// The row where a press focused an element comes before the selected row. The result can be null,
// so callers check it.
SItemPanel* SMCListViewEx::GetKeyPanel() const { return GetItemPanel(key_row_ >= 0 ? key_row_ : GetSel()); }

bool SMCListViewEx::OnKeyMessage(UINT message, WPARAM wparam, LPARAM lparam, LRESULT& result) {
    SItemPanel* target = GetKeyPanel();
    BOOL handled = FALSE;
    // Everything except a key-down goes to the target panel alone and never reaches the base list.
    if (message != WM_KEYDOWN) {
        if (target) result = target->SSendMessage(message, wparam, lparam, &handled);
        return handled;
    }
    // A row whose element a press focused (an edit being typed into) sees its key-downs first.
    if (target && (want_tab_ || key_row_ >= 0)) {
        result = target->SSendMessage(message, wparam, lparam, &handled);
        if (handled) return true;
    }
    // Whether Esc and Enter close something is the owner's business.
    if ((wparam == VK_ESCAPE || wparam == VK_RETURN) && GetOwner()) {
        // With an owner present the answer is final: if it declines, the key is reported as
        // unhandled and the base list does not see it.
        result = GetOwner()->SSendMessage(message, wparam, lparam, &handled);
        return handled;
    }
    return SMCListView::ProcessSwndMessage(message, wparam, lparam, result);
}

// Offers the wheel to the element at the pointer in the selected row, then to its parents up to
// and including the panel, until one handles it. If the point hits no element, the panel itself is
// asked.
bool SMCListViewEx::WheelToSelectedRow(WPARAM wparam, LPARAM lparam) {
    SItemPanel* selected = GetItemPanel(GetSel());
    if (!selected) return false;
    SWindow* element = selected->HitTest(CPoint(GET_X_LPARAM(lparam), GET_Y_LPARAM(lparam)));
    for (SWindow* w = element ? element : selected; w; w = w == selected ? nullptr : w->GetParent()) {
        BOOL handled = FALSE;
        w->SSendMessage(WM_MOUSEWHEEL, wparam, lparam, &handled);
        if (handled) return true;
    }
    return false;
}

// Handles one mouse message in a fixed order: running gestures, then a new press, then hover,
// forwarding to the panel, and last the release. A Shift or Ctrl press returns early, so it takes
// no capture and the panel does not see it.
void SMCListViewEx::OnMouse(IMcAdapterEx& adapter, UINT message, WPARAM keys, CPoint point) {
    SItemPanel* under = PanelAt(point);
    const std::uint64_t now = velmora::win32::GetMessageClock()->NowMs();
    if (message == WM_MOUSEMOVE && (keys & MK_LBUTTON)) {
        // A drag of rows needs a button held longer than the delay and then a move; holding still
        // does not arm it.
        if (press_tick_ && now - *press_tick_ > kHoldDelayMs && can_swap_) drag_armed_ = true;
        // The tick stays set until the release, so the adapter hears of the hold on each later
        // move over a panel, not just once.
        if (marquee_press_tick_ && now - *marquee_press_tick_ > kHoldDelayMs && under) adapter.OnItemHold(under);
        if (!marquee_active_ && drag_armed_) DragMove(point, under);
        if (marquee_active_) MarqueeMove(adapter, point, under);
    }
    // The keys are compared exactly, so Shift and Ctrl together match none of the three press
    // cases, and the message goes on to the hover and forwarding steps.
    if (message == WM_LBUTTONDOWN && (keys == (MK_SHIFT | MK_LBUTTON) || keys == MK_SHIFT)) {
        if (under) {
            press_tick_ = now;
            adapter.SelExtendTo(under->GetItemIndex());
            adapter.SelEnd();
        }
        return;
    }
    if (message == WM_LBUTTONDOWN && (keys == (MK_CONTROL | MK_LBUTTON) || keys == MK_CONTROL)) {
        if (under) {
            press_tick_ = now;
            const int row = under->GetItemIndex();
            adapter.SelToggle(row);
            // SelToggle in SMcAdapterBaseEx sends no notification, so the panel's check state is
            // set here by hand.
            under->ModifyState(adapter.IsSelected(row) ? WndState_Check : 0,
                               adapter.IsSelected(row) ? 0 : WndState_Check, true);
            adapter.SelEnd();
        }
        return;
    }
    if (message == WM_LBUTTONDOWN && keys == MK_LBUTTON) {
        // With the capture held, ProcessSwndMessage keeps sending moves here even when the pointer
        // has left the rows.
        SetCapture();
        if (!under) {
            marquee_start_ = marquee_current_ = point;
            marquee_active_ = true;
            adapter.SelBegin(-1);
        } else if (!adapter.IsSelected(under->GetItemIndex()) || !can_swap_) {
            // The row number is read before SetSel, because `under` may point to a dropped panel
            // afterwards.
            const int row = under->GetItemIndex();
            SetSel(-1, true);
            marquee_start_ = marquee_current_ = point;
            marquee_active_ = true;
            adapter.SelBegin(row);
            marquee_press_tick_ = now;
            under = PanelAt(point);  // the selection rebuilt the rows
        } else {
            // The row is already selected, so the selection stays as it is and the whole set can
            // be dragged once the hold delay has passed.
            drag_armed_ = false;
            press_tick_ = now;
            drag_moved_ = false;
        }
    }
    // Hover is updated before forwarding, so a panel gets its hover message ahead of the press.
    TrackHover(under, keys, point);
    const bool press = message == WM_LBUTTONDOWN || message == WM_RBUTTONDOWN || message == WM_MBUTTONDOWN;
    // A press with any button over no panel clears the selection. While a drag is armed, panels
    // receive no forwarded messages.
    if (!under && press)
        SetSel(-1, true);
    else if (under && !drag_armed_)
        ForwardToPanel(*under, message, keys, point);
    // The panel is looked up again, because the forwarded release may have rebuilt the rows.
    // ButtonUp comes last so that the panel sees the release before the capture is dropped.
    if (message == WM_LBUTTONUP) ButtonUp(adapter, point, PanelAt(point));
}

SItemPanel* SMCListViewEx::GetHoverPanel() const {
    if (hover_row_ == kHolderHover) return holder_;
    return hover_row_ >= 0 ? GetItemPanel(hover_row_) : nullptr;
}

void SMCListViewEx::TrackHover(SItemPanel* under, WPARAM keys, CPoint point) {
    const int row = !under ? -1 : under == holder_ ? kHolderHover : under->GetItemIndex();
    if (row != hover_row_) {
        // The old panel has to be found before hover_row_ changes. The leave message goes out
        // afterwards, so a handler that asks for the hovered panel gets the new one.
        SItemPanel* old = GetHoverPanel();
        hover_row_ = row;
        if (old) old->SSendMessage(WM_MOUSELEAVE);
        if (under) under->SSendMessage(WM_MOUSEHOVER, keys, MAKELPARAM(point.x, point.y));
    }
}

void SMCListViewEx::ForwardToPanel(SItemPanel& panel, UINT message, WPARAM keys, CPoint point) {
    SWindow* element = panel.HitTest(point);
    if (!element) element = &panel;
    if (IsButtonPress(message)) {
        // Only a press on a focusable element ties the keys to this row; a press elsewhere in a
        // row gives them back to the selection. The placeholder leaves key_row_ alone.
        if (&panel != holder_) key_row_ = element->IsFocusable() ? panel.GetItemIndex() : -1;
        if (element->IsFocusable()) element->SetFocus();
    }
    element->SSendMessage(message, keys, MAKELPARAM(point.x, point.y));
    // An element that took the mouse holds it through the view, which keeps seeing the gesture.
    if (SHostWnd* host = GetContainer(); host && host->GetElementCapture() && host->GetElementCapture() != this) {
        capture_panel_ = &panel;
        SetCapture();
    }
}

// Repaints the band's old and new areas, each one pixel larger, so the first call must come before
// marquee_current_ changes.
void SMCListViewEx::MarqueeMove(IMcAdapterEx& adapter, CPoint point, SItemPanel* under) {
    scroll_up_ = scroll_down_ = false;
    InvalidateRect(Inflated(MarqueeRect(), 1));
    marquee_current_ = point;
    InvalidateRect(Inflated(MarqueeRect(), 1));
    if (under) {
        adapter.SelDragTo(under->GetItemIndex());
    } else {
        // When the pointer is beside the rows, its height is combined with the column where the
        // band began, so rows can still be reached.
        if (SItemPanel* beside = PanelAt(CPoint(marquee_start_.x, point.y))) adapter.SelDragTo(beside->GetItemIndex());
        const CRect area = GetListRect();
        // The flags let the timer go on scrolling while the pointer rests outside the list; each
        // move works them out afresh.
        scroll_up_ = point.y < area.top;
        scroll_down_ = point.y > area.bottom;
    }
    if (!marquee_timer_running_) {
        SetTimer(kMarqueeTimer, kMarqueeTimerMs);
        marquee_timer_running_ = true;
    }
}

void SMCListViewEx::DragMove(CPoint point, SItemPanel* under) {
    drag_moved_ = true;
    if (!under) return;
    const CRect row = under->GetWindowRect();
    // For a row from 48 to 72, a pointer at 59 inserts above it and one at 60 below it.
    insert_above_ = point.y < row.top + row.Height() / 2;
    Invalidate();
    const CRect area = GetListRect();
    // A row touching the list's edge scrolls by one line per move. There is no timer here, so a
    // resting pointer does not scroll.
    if (row.bottom >= area.bottom)
        OnScroll(true, SB_LINEDOWN, 0);
    else if (row.top <= area.top)
        OnScroll(true, SB_LINEUP, 0);
}

void SMCListViewEx::ButtonUp(IMcAdapterEx& adapter, CPoint point, SItemPanel* under) {
    marquee_press_tick_.reset();
    if (!(GetKeyState(VK_SHIFT) < 0 || GetKeyState(VK_CONTROL) < 0)) press_tick_.reset();
    if (drag_armed_) {
        drag_armed_ = false;
        // The placeholder row takes no drop.
        if (!(holder_ && under == holder_)) {
            if (!drag_moved_ && under) {
                // OnMouse keeps messages from the panels while a drag is armed, so a press that
                // never moved is replayed here as a click.
                ForwardToPanel(*under, WM_LBUTTONDOWN, MK_LBUTTON, point);
                ForwardToPanel(*under, WM_LBUTTONUP, 0, point);
            }
            // Below the last row the rows go to the end; outside the list nowhere.
            int target = -1;
            // Dropping on the lower half of row 4 gives 5, on the upper half 4. A target of -1
            // makes SMcAdapterBaseEx leave the rows where they are.
            if (under)
                target = under->GetItemIndex() + (insert_above_ ? 0 : 1);
            else if (GetListRect().PtInRect(point))
                target = adapter.getCount();
            adapter.MoveSelTo(target);
        }
        Invalidate();
    }
    if (marquee_active_) {
        EndMarquee();
        adapter.SelEnd();
    }
    if (SItemPanel* hover = GetHoverPanel()) hover->Invalidate();
    capture_panel_ = nullptr;
    ReleaseCapture();
}

// May be called with no band active. The flag is cleared before the area is invalidated, so the
// repaint leaves the band out.
void SMCListViewEx::EndMarquee() {
    if (marquee_timer_running_) KillTimer(kMarqueeTimer);
    marquee_timer_running_ = false;
    if (!marquee_active_) return;
    marquee_active_ = false;
    InvalidateRect(Inflated(MarqueeRect(), 1));
}

// Scrolling here also extends the selection, since OnScroll makes an active band follow.
void SMCListViewEx::OnTimer(UINT id) {
    if (id != kMarqueeTimer) return SMCListView::OnTimer(id);
    if (scroll_down_) OnScroll(true, SB_LINEDOWN, 0);
    if (scroll_up_) OnScroll(true, SB_LINEUP, 0);
}

bool SMCListViewEx::OnScroll(bool vertical, UINT code, int track_pos) {
    const int old = GetScrollPos(vertical);
    const bool moved = SMCListView::OnScroll(vertical, code, track_pos);
    // `old` belongs to the direction being scrolled, so the difference means something only for a
    // vertical scroll; otherwise the first argument is false and the difference goes unused.
    if (marquee_active_ && (vertical || !moved)) MarqueeFollowScroll(moved && vertical, GetScrollPos(true) - old);
    return moved;
}

// Extends the selection to the row now level with the pointer, or to the first or last visible row
// when there is none. If the content scrolls by 24, a band start at 60 moves to 36.
void SMCListViewEx::MarqueeFollowScroll(bool moved, int delta) {
    IMcAdapterEx* adapter = Adapter();
    if (!adapter) return;
    const CPoint cursor(marquee_start_.x, marquee_current_.y);
    const int first = GetFirstVisibleRow();
    const int last = first + GetVisiblePanelCount() - 1;
    if (SItemPanel* panel = PanelAt(cursor)) {
        adapter->SelDragTo(panel->GetItemIndex());
    } else if (first >= 0) {
        if (cursor.y < GetListRect().top) {
            // A band begun below the rows, still with -1 at the front, does not take the last row
            // unless the content has really moved.
            adapter->SelDragTo(first);
        } else if (moved || (!adapter->GetSelList().empty() && adapter->GetSelList().front() != -1)) {
            adapter->SelDragTo(last);
        }
    }
    // The band's start stays on the same content.
    if (moved) marquee_start_.y -= delta;
}

// Losing the focus ends a gesture without a drop: an armed drag is forgotten and MoveSelTo is not
// called.
void SMCListViewEx::OnKillFocus() {
    SMCListView::OnKillFocus();
    drag_armed_ = false;
    // EndMarquee clears the flag, so it is saved first to decide whether the adapter still needs
    // its SelEnd.
    const bool had_marquee = marquee_active_;
    EndMarquee();
    if (IMcAdapterEx* adapter = Adapter(); had_marquee && adapter) adapter->SelEnd();
    capture_panel_ = nullptr;
    ReleaseCapture();
    // The focused element is remembered in the panel's own focus manager, and OnSetFocus restores
    // it from the panel that gets the keys by then.
    if (SItemPanel* target = GetKeyPanel()) target->GetFocusManager().StoreFocus();
}

void SMCListViewEx::OnSetFocus() {
    SMCListView::OnSetFocus();
    if (SItemPanel* target = GetKeyPanel()) target->GetFocusManager().RestoreFocus();
}

void SMCListViewEx::OnMouseLeave() {
    SMCListView::OnMouseLeave();
    LeaveHover();
}

void SMCListViewEx::LeaveHover() {
    // The message must go out before hover_row_ is reset, because GetHoverPanel finds the panel
    // through it.
    if (SItemPanel* hover = GetHoverPanel()) hover->SSendMessage(WM_MOUSELEAVE);
    hover_row_ = -1;
}

// --- painting --------------------------------------------------------------------------------

CRect SMCListViewEx::MarqueeRect() const { return Normalised(marquee_start_, marquee_current_); }

// The line lies inside the hovered panel. With a thickness of 2, a row from 48 to 72 gets 48 to 50
// for "above" and 70 to 72 for "below". Without a hovered panel the rectangle is empty and OnPaint
// draws nothing.
CRect SMCListViewEx::DropLineRect() const {
    SItemPanel* hover = GetHoverPanel();
    if (!hover) return CRect();
    CRect line = hover->GetWindowRect();
    if (insert_above_)
        line.bottom = line.top + drop_line_height_;
    else
        line.top = line.bottom - drop_line_height_;
    line = line.Intersect(GetClientRect());
    return line;
}

void SMCListViewEx::OnPaint(SRenderTarget& rt) {
    SMCListView::OnPaint(rt);
    if (marquee_active_) {
        const CRect area = GetListRect();
        CRect band = MarqueeRect();
        // Tested before the band is cut to the list, so a side that lies outside gets no border
        // line along the list's edge.
        const bool top = band.top >= area.top, left = band.left >= area.left;
        const bool right = band.right <= area.right, bottom = band.bottom <= area.bottom;
        band = band.Intersect(area);
        if (band.IsRectEmpty()) return;
        const int factor = drop_bk_alpha_ & 0xFF;
        // 255 keeps the colour's own alpha, which the division by 256 would lower: 255 * 255 / 256
        // is 254. A factor of 128 turns 255 into 127. The border lines use the colour unscaled.
        const BYTE alpha = factor == 255 ? GetAValue(drop_bk_colour_) : GetAValue(drop_bk_colour_) * factor / 256;
        rt.FillSolidRect(band, (drop_bk_colour_ & 0x00FFFFFF) | (static_cast<COLORREF>(alpha) << 24));
        if (top) rt.DrawLine(CPoint(band.left, band.top), CPoint(band.right, band.top), drop_bk_colour_);
        if (bottom)
            rt.DrawLine(CPoint(band.left + 1, band.bottom - 1), CPoint(band.right - 1, band.bottom - 1),
                        drop_bk_colour_);
        if (left) rt.DrawLine(CPoint(band.left, band.top), CPoint(band.left, band.bottom), drop_bk_colour_);
        if (right)
            rt.DrawLine(CPoint(band.right - 1, band.top + 1), CPoint(band.right - 1, band.bottom - 1), drop_bk_colour_);
    } else if (drag_armed_) {
        const CRect line = DropLineRect();
        if (!line.IsRectEmpty()) rt.FillSolidRect(line, swap_line_colour_);
    }
}

}  // namespace SOUI
