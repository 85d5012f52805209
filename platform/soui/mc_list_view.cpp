/*
 * Adds a column header above the rows of a list and keeps each row's cells under their titles. The
 * header is a child window found once and cached; its events drive a new layout or a sort. Layout
 * places the header first, as its total width sets the rows' width and the horizontal bar, and
 * then the cells of each row. Cells are matched to columns by data order, which stays with a
 * column when titles are swapped.
 */
#include "platform/soui/mc_list_view.h"

#include <algorithm>
#include <vector>

#include "platform/soui/attribute_text.h"
#include "platform/soui/control_attributes.h"
#include "platform/soui/header_ctrl.h"
#include "platform/soui/item_panel.h"
#include "platform/soui/list_events.h"

namespace SOUI {

bool SMCListView::IsClass(std::wstring_view class_name) const {
    return EqualsNoCase(class_name, kClassName) || SListView::IsClass(class_name);
}

HRESULT SMCListView::OnAttribute(std::wstring_view name, std::wstring_view value, bool loading) {
    if (EqualsNoCase(name, L"headerHeight")) return ReadLength(header_height_, value);
    return SListView::OnAttribute(name, value, loading);
}

// The first header child is taken. The cached pointer also ensures that the three events are
// subscribed once, however often this is called.
SHeaderCtrl* SMCListView::FindHeader() {
    if (header_) return header_;
    for (std::size_t i = 0; i < GetChildrenCount(); ++i) {
        if (auto* header = dynamic_cast<SHeaderCtrl*>(GetChild(i))) {
            header_ = header;
            header_->GetEventSet().Subscribe(EVT_HEADER_ITEMCHANGING, this, &SMCListView::OnColumnsChanged);
            header_->GetEventSet().Subscribe(EVT_HEADER_ITEMSWAP, this, &SMCListView::OnColumnsChanged);
            header_->GetEventSet().Subscribe(EVT_HEADER_CLICK, this, &SMCListView::OnHeaderClick);
            break;
        }
    }
    return header_;
}

void SMCListView::OnContainerReady() { FindHeader(); }

// Null passes through to the base, but an adapter without the column interface is refused. The
// header is looked up first because the list rectangle and content width read the cached pointer
// without searching.
bool SMCListView::SetAdapter(std::shared_ptr<ILvAdapter> adapter) {
    if (adapter && !dynamic_cast<IMcAdapter*>(adapter.get())) return false;
    FindHeader();
    return SListView::SetAdapter(std::move(adapter));
}

CRect SMCListView::GetListRect() const {
    CRect list = SListView::GetListRect();
    // In a list lower than its header the rows get an empty rectangle, not an inverted one.
    list.top = std::min(list.bottom, list.top + (header_ ? HeaderHeight() : 0));
    return list;
}

CRect SMCListView::GetChildClipRect(const SWindow& child) const {
    return &child == header_ ? GetViewRect() : GetListRect();
}

int SMCListView::GetContentWidth() const { return header_ ? header_->GetTotalWidth() : 0; }

// Moving the header can change its columns' total. The bars are then worked out again, and the
// header is placed a second time because its left edge depends on the scroll position.
void SMCListView::PlaceAboveRows() {
    if (!FindHeader()) return;
    const int width = GetContentWidth();
    PlaceHeader();
    // The columns' total decides the horizontal bar.
    if (GetContentWidth() != width) {
        UpdateScrollBars();
        PlaceHeader();
    }
}

void SMCListView::PlaceHeader() {
    const CRect view = GetViewRect();
    header_->Move(CRect(view.left - GetScrollPos(false), view.top, view.right, view.top + HeaderHeight()));
}

// Walks the columns as displayed but asks for each cell by data order. A hidden column takes no
// width, while a visible one without a matching cell still does, so later cells stay under their
// titles.
void SMCListView::LayoutRowContent(SItemPanel& panel) {
    auto* adapter = dynamic_cast<IMcAdapter*>(GetAdapter());
    if (!header_ || !adapter) return;
    const CRect row = panel.GetWindowRect();
    int x = row.left;
    for (int i = 0; i < header_->GetItemCount(); ++i) {
        const SHDITEM& column = header_->GetItem(i);
        if (!column.visible) continue;
        if (SWindow* cell = panel.FindChildByName(adapter->GetColumnName(column.order))) {
            cell->Move(CRect(x, row.top, x + column.cx, row.bottom));
        }
        x += column.cx;
    }
}

bool SMCListView::OnColumnsChanged(EventArgs&) {
    PlaceChildren();
    // A swap leaves the rows' own rectangles unchanged, so the cells are placed again explicitly.
    ForEachVisiblePanel([this](SItemPanel& panel) { LayoutRowContent(panel); });
    Invalidate();
    return true;
}

bool SMCListView::OnHeaderClick(EventArgs& args) {
    auto* adapter = dynamic_cast<IMcAdapter*>(GetAdapter());
    if (!adapter) return true;
    const int clicked = static_cast<EventHeaderClick&>(args).iItem;
    const int count = header_->GetItemCount();
    // The adapter's marks go by data order, the header's by displayed position. With two titles
    // swapped, item 0 has order 1, so its mark goes to flags[1] and index_of[1] = 0 leads back.
    // Orders index both vectors, so they must be distinct and below count.
    std::vector<int> flags(count), index_of(count);
    for (int i = 0; i < count; ++i) {
        const int order = header_->GetItem(i).order;
        flags[order] = header_->GetItem(i).sort_flag;
        index_of[order] = i;
    }
    // When the adapter returns false, whatever it wrote to the flags is dropped and the header
    // keeps its marks.
    if (adapter->OnSort(header_->GetItem(clicked).order, flags.data(), count)) {
        for (int order = 0; order < count; ++order) header_->SetItemSort(index_of[order], flags[order]);
    }
    return true;
}

}  // namespace SOUI
