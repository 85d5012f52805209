/*
 * Shows the rows of an adapter through panels that exist just for the rows in view. A locator
 * turns row numbers into positions and back, and it must be set, normally by the "template" node,
 * before an adapter is accepted. Data changes, scrolling and layout lead to UpdateVisibleItems,
 * which keeps panels that still fit, returns the others to a pool per view type and asks the
 * adapter to fill what is new. With flexible heights this also measures rows, which can change the
 * total height and so the scroll bars.
 */
#include "platform/soui/list_view.h"

#include <algorithm>
#include <utility>

#include "platform/soui/application.h"
#include "platform/soui/attribute_text.h"
#include "platform/soui/control_attributes.h"
#include "platform/soui/item_panel.h"
#include "platform/soui/layout.h"
#include "platform/soui/list_events.h"
#include "platform/soui/render_target.h"
#include "platform/win32/window_constants.h"

namespace SOUI {

// The list places its rows (and whatever it shows above them) itself.
class SListView::ChildrenPlacer final : public ILayout {
public:
    void LayoutChildren(SWindow& parent, const CRect&) override { static_cast<SListView&>(parent).PlaceChildren(); }
    // Rows add nothing to a size wrapped round the content.
    CSize MeasureChildren(SWindow&, int, int) override { return CSize(); }
};

SListView::SListView() {
    SetLayout(std::make_unique<ChildrenPlacer>());
    SetAttribute(L"focusable", L"1", true);
}

SListView::~SListView() {
    // The adapter is shared and may outlive the list, so it must not keep a pointer to it.
    if (adapter_) adapter_->unregisterDataSetObserver(this);
    // Panels go before the adapter and locator they point into.
    RecycleAll();
    recycled_.clear();
    DestroyAllChildren();
}

bool SListView::IsClass(std::wstring_view class_name) const {
    return EqualsNoCase(class_name, kClassName) || SPanel::IsClass(class_name);
}

HRESULT SListView::OnAttribute(std::wstring_view name, std::wstring_view value, bool loading) {
    if (EqualsNoCase(name, L"dividerSize")) return ReadLength(divider_, value);
    if (EqualsNoCase(name, L"dividerSkin")) return divider_skin_.Set(value);
    return SPanel::OnAttribute(name, value, loading);
}

bool SListView::TakeChildNode(pugi::xml_node node) {
    if (std::string_view(node.name()) != "template") return false;
    template_.reset();
    // A copy, so the template outlives the document it was read from; it serves each panel created
    // later.
    template_.append_copy(node);
    const SizeUnit unit = SApplication::Get().GetDefaultUnit();
    const auto height = SLayoutSize::Parse(FromUtf8(node.attribute("itemHeight").as_string("0")), unit);
    // A positive "itemHeight" gives rows of one fixed height. Without it the text "0" is parsed,
    // the test fails, and rows are measured one by one, starting from "defHeight" or 30 dp.
    if (height && height->IsSpecified() && height->value > 0) {
        SetItemLocator(std::make_unique<SListViewItemLocatorFix>(*height, divider_));
    } else {
        const auto def = SLayoutSize::Parse(FromUtf8(node.attribute("defHeight").as_string("30dp")), unit);
        SetItemLocator(std::make_unique<SListViewItemLocatorFlex>(def ? *def : SLayoutSize{30.0f}, divider_));
    }
    return true;
}

void SListView::SetItemLocator(std::unique_ptr<IListViewItemLocator> locator) {
    locator_ = std::move(locator);
    // The locator needs the scale and the adapter before onChanged, which already asks it for
    // heights and positions. It must not be null.
    locator_->SetScale(GetScale());
    locator_->SetAdapter(adapter_.get());
    onChanged();
}

bool SListView::SetAdapter(std::shared_ptr<ILvAdapter> adapter) {
    if (!locator_) return false;
    if (adapter_) adapter_->unregisterDataSetObserver(this);
    // The old panels and pools go while the old adapter is still held, since it filled them.
    RecycleAll();
    recycled_.clear();
    adapter_ = std::move(adapter);
    // The old selection means nothing in the new data; it is dropped without an event.
    selected_ = -1;
    locator_->SetAdapter(adapter_.get());
    if (adapter_) {
        adapter_->InitByTemplate(template_.first_child());
        adapter_->registerDataSetObserver(this);
        // There is at least one pool, so a view type clamped to the pools always finds one. This
        // must come before onChanged, which takes panels from them.
        recycled_.resize(static_cast<std::size_t>(std::max(1, adapter_->getViewTypeCount())));
    }
    onChanged();
    return true;
}

// --- rows ------------------------------------------------------------------------------------

CRect SListView::GetListRect() const { return GetViewRect(); }

CRect SListView::RowRect(int row) const {
    const CRect list = GetListRect();
    const int left = list.left - GetScrollPos(false);
    const int top = list.top + locator_->Item2Position(row) - GetScrollPos(true);
    // A content width of zero or more sets the row width; a negative one makes rows as wide as the
    // list.
    const int width = GetContentWidth() >= 0 ? GetContentWidth() : list.Width();
    return CRect(left, top, left + width, top + locator_->GetItemHeight(row));
}

bool SListView::OnItemGetRect(const SItemPanel& panel, CRect& rect) const {
    // A panel without a row, index -1, has no place in the list.
    if (!locator_ || panel.GetItemIndex() < 0) return false;
    rect = RowRect(panel.GetItemIndex());
    return true;
}

void SListView::OnItemRequestRelayout(SItemPanel&) { UpdateVisibleItems(true); }

int SListView::GetContentHeight() const { return locator_ ? locator_->GetTotalHeight() : 0; }

void SListView::UpdateScrollBars() {
    if (!locator_) return;
    const int sb = GetSbWidth();
    // The need for bars is judged from the area without them; otherwise a bar that is showing
    // would influence its own removal.
    CRect bare = GetListRect();  // as it would be without bars
    if (HasScrollBar(true)) bare.right += sb;
    if (HasScrollBar(false)) bare.bottom += sb;
    const int content_height = GetContentHeight();
    const int content_width = GetContentWidth();
    const bool show_v = MayShowScrollBar(true), show_h = MayShowScrollBar(false);
    // Each bar takes room from the other, so the vertical one is decided twice. With bars of 10,
    // an area of 100 × 100 and content 120 wide and 95 high, the first answer is no; the
    // horizontal bar then leaves 90 rows of pixels, and the second answer is yes.
    bool need_v = IsScrollBarEnabled(true) && content_height > bare.Height();
    const bool need_h =
        IsScrollBarEnabled(false) && show_h && content_width > bare.Width() - (need_v && show_v ? sb : 0);
    need_v = IsScrollBarEnabled(true) && content_height > bare.Height() - (need_h ? sb : 0);
    ShowScrollBar(SSB_VERT, need_v && show_v);
    ShowScrollBar(SSB_HORZ, need_h);
    const CRect list = GetListRect();
    // A direction that no longer needs scrolling goes back to position 0. A vertical bar that is
    // needed but may not be shown keeps its position.
    SetScrollInfo(true, 0, std::max(0, content_height - 1), list.Height(), need_v ? GetScrollPos(true) : 0, false);
    SetScrollInfo(false, 0, std::max(0, content_width - 1), list.Width(), need_h ? GetScrollPos(false) : 0, false);
}

SItemPanel* SListView::TakePanel(int view_type) {
    auto& pool = recycled_[static_cast<std::size_t>(view_type)];
    std::unique_ptr<SItemPanel> panel;
    if (!pool.empty()) {
        panel = std::move(pool.back());
        pool.pop_back();
    } else {
        panel = std::make_unique<SItemPanel>(*this);
        // Subscribed once, at creation; a panel from the pool still has its handler, and a second
        // one would handle a click twice.
        panel->GetEventSet().Subscribe(EVT_ITEMPANEL_CLICK, this, &SListView::OnPanelClick);
    }
    return static_cast<SItemPanel*>(InsertChild(std::move(panel)));
}

void SListView::UpdateVisibleItems(bool refill) {
    if (!adapter_ || !locator_) return;
    const int count = adapter_->getCount();
    const CRect list = GetListRect();
    const int top = GetScrollPos(true), bottom = top + list.Height();
    // Kept for comparison at the end, since measuring rows below can change the total.
    const int total_before = locator_->GetTotalHeight();
    std::vector<VisibleRow> old = std::move(visible_);
    visible_.clear();
    const int first = count > 0 ? locator_->Position2Item(top) : -1;
    // Panels of rows that leave the view are free for the rows that come in.
    const int last_guess = first >= 0 ? locator_->Position2Item(std::max(top, bottom - 1)) : -1;
    for (auto& entry : old) {
        const int row = entry.panel->GetItemIndex();
        // The entry is emptied as its panel goes to the pool, so the later loops pass over it.
        if (row < first || row > last_guess) Recycle(std::exchange(entry.panel, nullptr), entry.view_type);
    }
    const pugi::xml_node row_template = template_.first_child();
    for (int row = first, y = first >= 0 ? locator_->Item2Position(first) : 0; row >= 0 && row < count && y < bottom;
         ++row) {
        const DWORD state = RowState(row);
        // An adapter's answer outside the pools is brought into range: with two pools, type 5
        // becomes 1.
        const int view_type =
            std::clamp(adapter_->getItemViewType(row, state), 0, static_cast<int>(recycled_.size()) - 1);
        // The panel that showed this row, when its view type still fits; else a recycled one.
        SItemPanel* panel = nullptr;
        for (auto& entry : old) {
            if (entry.panel && entry.panel->GetItemIndex() == row && entry.view_type == view_type) {
                panel = std::exchange(entry.panel, nullptr);
                break;
            }
        }
        // A panel that already shows the row is filled again only when the data changed.
        const bool fill = refill || !panel;
        if (!panel) panel = TakePanel(view_type);
        panel->SetItemIndex(row);
        // Bringing the panel into line with its row is no user action, so its events are held
        // back.
        panel->GetEventSet().Mute();
        // Of these three states, those the row doesn't have are cleared, or a reused panel would
        // show the state of its former row.
        panel->ModifyState(state, ~state & (WndState_Check | WndState_Hover | WndState_PushDown));
        panel->GetEventSet().Unmute();
        // A pooled panel keeps its elements; just an empty one is built from the template, before
        // the adapter fills it.
        if (panel->GetChildrenCount() == 0) panel->InitFromXml(row_template);
        if (fill) {
            adapter_->getView(row, panel, row_template);
            panel->SetColorize(GetColorize());
        }
        CRect rect = RowRect(row);
        // Measured after filling, because the height depends on the content, at the width the row
        // will have. The rectangle is then read again, as its height has changed.
        if (fill && !locator_->IsFixHeight()) {
            const CSize size = adapter_->getViewDesiredSize(row, panel, CRect(0, 0, rect.Width(), 100000));
            locator_->SetItemHeight(row, size.cy);
            rect = RowRect(row);
        }
        panel->Move(rect);
        LayoutRowContent(*panel);
        visible_.push_back({panel, view_type});
        // Uses the height just measured, so the loop takes in as many rows as really fit, whatever
        // the earlier guess was.
        y += locator_->GetItemHeight(row) + locator_->GetDividerSize();
    }
    first_visible_ = visible_.empty() ? -1 : first;
    // What is left had a row whose view type changed, or one pushed out of view by rows that grew.
    for (auto& entry : old) {
        if (entry.panel) Recycle(entry.panel, entry.view_type);
    }
    OnRowsPlaced();
    // Rows measured just now may change the total; the bars and the rows follow once.
    if (!locator_->IsFixHeight() && locator_->GetTotalHeight() != total_before && !placing_) {
        placing_ = true;
        UpdateScrollBars();
        UpdateVisibleItems(false);
        placing_ = false;
    }
    Invalidate();
}

void SListView::Recycle(SItemPanel* panel, int view_type) {
    // Told first, while the panel still has its row number.
    OnPanelLeaving(*panel);
    // The panel comes back for another row.
    panel->GetFocusManager().ClearFocus();
    panel->SetItemIndex(-1);
    // Ownership passes from the tree to the pool, so the panel lives on with its elements.
    std::unique_ptr<SWindow> removed = RemoveChild(panel);
    recycled_[static_cast<std::size_t>(view_type)].emplace_back(static_cast<SItemPanel*>(removed.release()));
}

void SListView::RecycleAll() {
    for (auto& entry : visible_) {
        OnPanelLeaving(*entry.panel);
        entry.panel->SetItemIndex(-1);
        RemoveChild(entry.panel);  // dropped: the adapter that filled it is going
    }
    visible_.clear();
    first_visible_ = -1;
}

void SListView::PlaceChildren() { PlaceRows(false); }

void SListView::PlaceRows(bool refill) {
    // The order matters: the bars settle the area that is left, and the rows are placed in it.
    UpdateScrollBars();
    PlaceAboveRows();
    UpdateVisibleItems(refill);
}

void SListView::onChanged() {
    if (!locator_) return;
    // The locator hears of the change before the bars ask it for the total height.
    locator_->OnDataSetChanged();
    // The selection is a row number: it stays on that number when data moves, and is dropped
    // without an event when the number no longer exists.
    if (adapter_ && selected_ >= adapter_->getCount()) selected_ = -1;
    PlaceRows(true);
}

// Fills the rows in view again but, unlike onChanged, resets neither locator nor selection.
void SListView::onInvalidated() { UpdateVisibleItems(true); }

// A row out of view has no panel and gives null.
SItemPanel* SListView::GetItemPanel(int row) const {
    for (const auto& entry : visible_) {
        if (entry.panel->GetItemIndex() == row) return entry.panel;
    }
    return nullptr;
}

// --- selection and scrolling -----------------------------------------------------------------

void SListView::SetSel(int row, bool notify) {
    if (!adapter_ || row >= adapter_->getCount()) return;
    row = std::max(row, -1);
    const int old = selected_;
    if (notify) {
        EventLVSelChanging changing(this, old, row);
        FireEvent(changing);
        // A cancelled change leaves the selection and the panels untouched.
        if (changing.bCancel) return;
    }
    if (row == old) return;
    selected_ = row;
    // Either row may be out of view and without a panel; it gets its state when UpdateVisibleItems
    // brings it in.
    if (SItemPanel* panel = GetItemPanel(old)) {
        panel->GetFocusManager().ClearFocus();
        panel->ModifyState(0, WndState_Check, true);
    }
    if (SItemPanel* panel = GetItemPanel(row)) panel->ModifyState(WndState_Check, 0, true);
    if (notify) {
        EventLVSelChanged changed(this, old, row);
        FireEvent(changed);
    }
}

bool SListView::OnPanelClick(EventArgs& args) {
    const auto* panel = static_cast<SItemPanel*>(args.Sender());
    // A click on the selected row raises no selection events, but still gives the list the focus.
    if (panel->GetItemIndex() != selected_) SetSel(panel->GetItemIndex(), true);
    if (IsFocusable()) SetFocus();
    return true;
}

// Scrolls as little as needed: a row ending at 180 with a page of 100 needs position 80. The last
// row goes to the end of the content, so any height counted after it comes into view too.
void SListView::EnsureVisible(int row) {
    if (!adapter_ || row < 0 || row >= adapter_->getCount()) return;
    const int top = locator_->Item2Position(row);
    const int bottom = top + locator_->GetItemHeight(row);
    const int pos = GetScrollPos(true), page = GetListRect().Height();
    if (top < pos)
        SetScrollPos(true, top);
    else if (bottom > pos + page)
        SetScrollPos(true, row + 1 == adapter_->getCount() ? GetContentHeight() - page : bottom - page);
}

bool SListView::OnScroll(bool vertical, UINT code, int track_pos) {
    if (!SPanel::OnScroll(vertical, code, track_pos)) return false;
    // Vertical scrolling moves just the rows; horizontal scrolling places everything again, so
    // that what is shown above the rows moves along.
    if (vertical) {
        UpdateVisibleItems(false);
    } else {
        PlaceChildren();
    }
    return true;
}

int SListView::GetScrollLineSize(bool vertical) {
    return vertical && locator_ ? locator_->GetScrollLineSize() : SPanel::GetScrollLineSize(vertical);
}

void SListView::OnKeyDown(UINT key, UINT, UINT) {
    if (!adapter_) {
        SetMsgHandled(false);
        return;
    }
    const int count = adapter_->getCount();
    // A page is one row less than the panels in view, so a row of the old page stays visible: with
    // five panels, Page Down goes from 0 to 4.
    const int page_rows = std::max(1, GetVisiblePanelCount() - 1);
    int row = selected_;
    switch (static_cast<int>(key)) {
        case VK_DOWN: row = std::min(count - 1, selected_ + 1); break;
        case VK_UP: row = std::max(0, selected_ - 1); break;
        case VK_NEXT: row = std::min(count - 1, std::max(0, selected_) + page_rows); break;
        case VK_PRIOR: row = std::max(0, selected_ - page_rows); break;
        case VK_HOME: row = 0; break;
        case VK_END: row = count - 1; break;
        default: SetMsgHandled(false); return;
    }
    if (row < 0 || row == selected_) return;
    // Scrolling first gives the row its panel by the time it is marked as selected.
    EnsureVisible(row);
    SetSel(row, true);
}

void SListView::OnScaleChanged(int scale) {
    SPanel::OnScaleChanged(scale);
    if (locator_) locator_->SetScale(scale);
    // Recycled panels are out of the tree; they and their elements learn the scale here.
    const auto tell = [scale](SWindow& element, const auto& self) -> void {
        // The lambda can't name itself, so it is passed along as an argument to descend into the
        // children.
        element.SSendMessage(UM_SETSCALE, static_cast<WPARAM>(scale));
        for (std::size_t i = 0; i < element.GetChildrenCount(); ++i) self(*element.GetChild(i), self);
    };
    for (auto& pool : recycled_) {
        for (auto& panel : pool) tell(*panel, tell);
    }
}

// --- painting --------------------------------------------------------------------------------

void SListView::OnPaint(SRenderTarget& rt) {
    // The panel paints first and the dividers go over it, clipped to the list so that the one
    // under the last row doesn't run past its edge.
    SPanel::OnPaint(rt);
    ISkinObj* divider = divider_skin_.Get(GetScale());
    const int size = locator_ ? locator_->GetDividerSize() : 0;
    if (!divider || size <= 0) return;
    rt.PushClipRect(GetListRect());
    // Under every row panel shown, and whatever row of their own derived lists show among them.
    for (std::size_t i = 0; i < GetChildrenCount(); ++i) {
        // Children that aren't row panels get no divider.
        const auto* panel = dynamic_cast<const SItemPanel*>(GetChild(i));
        if (!panel || !panel->IsVisible()) continue;
        const CRect row = panel->GetWindowRect();
        divider->Draw(rt, CRect(row.left, row.bottom, row.right, row.bottom + size), WndState_Normal);
    }
    rt.PopClip();
}

}  // namespace SOUI
