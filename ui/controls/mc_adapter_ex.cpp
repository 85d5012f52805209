/*
 * Keeps a multi-row selection as an ordered list and changes it for the gestures the list view
 * reports. A drag runs from SelBegin, which sets the anchor, through repeated SelDragTo calls that
 * rebuild the range from it.
 */
#include "ui/controls/mc_adapter_ex.h"

#include <algorithm>

#include "platform/soui/item_panel.h"

namespace SOUI {

// Does not notify observers, so the caller has to refresh the row itself.
void SMcAdapterBaseEx::SelToggle(int row) {
    const auto it = std::find(selection_.begin(), selection_.end(), row);
    if (it != selection_.end())
        selection_.erase(it);
    else
        selection_.push_back(row);
}

// The order follows the direction: 5 to 3 gives 5, 4, 3. Testing for the end after the push makes
// equal ends yield one row.
void SMcAdapterBaseEx::SelectRange(int from, int to) {
    selection_.clear();
    const int step = from <= to ? 1 : -1;
    for (int row = from;; row += step) {
        selection_.push_back(row);
        if (row == to) break;
    }
}

void SMcAdapterBaseEx::SelExtendTo(int row) {
    if (selection_.empty()) return;
    SelectRange(selection_.back(), row);
    notifyDataSetChanged();
}

void SMcAdapterBaseEx::SelSingle(int row) {
    selection_.assign(1, row);
    notifyDataSetChanged();
}

bool SMcAdapterBaseEx::IsSelected(int row) const {
    return std::find(selection_.begin(), selection_.end(), row) != selection_.end();
}

void SMcAdapterBaseEx::SelBegin(int row) {
    anchor_ = row;
    selection_.assign(1, row);
    notifyDataSetChanged();
}

void SMcAdapterBaseEx::SelDragTo(int row) {
    if (row == -1) return;
    if (!selection_.empty() && selection_.front() == -1) {
        // The gesture began below the rows: it reaches up from the last one.
        const int last = getCount() - 1;
        // With five rows and a start below them, reaching row 4 selects just 4; reaching row 2
        // selects 4, 3, 2.
        if (row >= last) {
            selection_.front() = row;
            notifyDataSetChanged();
            return;
        }
        selection_.front() = last;
    }
    const int start = anchor_ != -1 ? anchor_ : (selection_.empty() ? row : selection_.front());
    SelectRange(start, row);
    notifyDataSetChanged();
}

void SMcAdapterBaseEx::MoveSelTo(int insert_at) {
    if (insert_at == -1 || IsSelected(insert_at)) return;
    // MoveRows receives the live selection by reference, so changing the selection inside it also
    // changes its `rows` argument.
    if (MoveRows(insert_at, selection_)) notifyDataSetChanged();
}

void SMcAdapterBaseEx::OnItemHold(SItemPanel* panel) {
    OnItemHoldView(panel ? panel->GetItemIndex() : -1, panel);
    OnItemHoldRow(panel ? panel->GetItemIndex() : -1);
}

}  // namespace SOUI
