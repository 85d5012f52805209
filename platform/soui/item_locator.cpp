/*
 * Maps between row indexes and pixel positions in a list, in two ways. Rows of one height need
 * only a multiplication or division by the stride, which is height plus divider. Rows of varying
 * height keep a measured height each and a Fenwick tree of their strides. A new adapter, changed
 * data or a new scale drops the measurements and rebuilds the tree, while measuring one row only
 * adds the difference to it.
 */
#include "platform/soui/item_locator.h"

#include <algorithm>

#include "platform/soui/lv_adapter.h"

namespace SOUI {

// --- fixed -----------------------------------------------------------------------------------

SListViewItemLocatorFix::SListViewItemLocatorFix(SLayoutSize item_height, SLayoutSize divider)
    : item_height_(item_height), divider_(divider) {}

int SListViewItemLocatorFix::Count() const { return adapter_ ? adapter_->getCount() : 0; }

int SListViewItemLocatorFix::GetTotalHeight() const { return Count() * Stride(); }

int SListViewItemLocatorFix::Position2Item(int position) const {
    const int count = Count();
    if (count == 0 || Stride() <= 0) return -1;
    // A divider counts as part of the row above it. With a stride of 22 and 5 rows, position 43
    // gives row 1, and position 200 gives 9, which is held to the last row, 4.
    return std::clamp(position / Stride(), 0, count - 1);
}

// --- flexible --------------------------------------------------------------------------------

SListViewItemLocatorFlex::SListViewItemLocatorFlex(SLayoutSize default_height, SLayoutSize divider)
    : default_height_(default_height), divider_(divider) {}

void SListViewItemLocatorFlex::SetAdapter(ILvAdapter* adapter) {
    adapter_ = adapter;
    OnDataSetChanged();
}

void SListViewItemLocatorFlex::OnDataSetChanged() {
    heights_.assign(adapter_ ? static_cast<std::size_t>(std::max(0, adapter_->getCount())) : 0, -1);
    Rebuild();
}

void SListViewItemLocatorFlex::SetScale(int scale) {
    if (scale == scale_) return;
    // Measured heights belong to the old scale; rows are measured again when shown.
    scale_ = scale;
    std::fill(heights_.begin(), heights_.end(), -1);
    Rebuild();
}

void SListViewItemLocatorFlex::Rebuild() {
    const int n = static_cast<int>(heights_.size());
    tree_.assign(n + 1, 0);
    for (int i = 1; i <= n; ++i) {
        tree_[i] += GetItemHeight(i - 1) + GetDividerSize();
        const int parent = i + (i & -i);
        // Passing each finished sum on to the next node that covers it fills the tree in one pass;
        // node 6 adds to node 8.
        if (parent <= n) tree_[parent] += tree_[i];
    }
}

int SListViewItemLocatorFlex::GetItemHeight(int index) const {
    if (index < 0 || index >= static_cast<int>(heights_.size()) || heights_[index] < 0) {
        return default_height_.ToPixels(scale_);
    }
    return heights_[index];
}

void SListViewItemLocatorFlex::SetItemHeight(int index, int height) {
    if (index < 0 || index >= static_cast<int>(heights_.size())) return;
    // Taken before the new height is stored: for an unmeasured row the tree holds the default
    // height, which GetItemHeight still returns here.
    const int delta = std::max(0, height) - GetItemHeight(index);
    heights_[index] = std::max(0, height);
    for (int i = index + 1; i < static_cast<int>(tree_.size()); i += i & -i) tree_[i] += delta;
}

int SListViewItemLocatorFlex::PrefixStride(int count) const {
    long long sum = 0;
    for (int i = std::min(count, static_cast<int>(heights_.size())); i > 0; i -= i & -i) sum += tree_[i];
    return static_cast<int>(sum);
}

int SListViewItemLocatorFlex::GetTotalHeight() const { return PrefixStride(static_cast<int>(heights_.size())); }

int SListViewItemLocatorFlex::Item2Position(int index) const { return PrefixStride(std::max(0, index)); }

int SListViewItemLocatorFlex::Position2Item(int position) const {
    const int n = static_cast<int>(heights_.size());
    if (n == 0) return -1;
    // The most rows whose strides together stay at or below the position.
    int rows = 0;
    long long left = std::max(0, position);
    int step = 1;
    while (step * 2 <= n) step *= 2;
    // Descends the tree by halving steps. With 5 rows of stride 20 and position 50, step 4 is
    // refused (80 > 50), step 2 is taken and leaves 10, and step 1 is refused (20 > 10), so the
    // answer is row 2.
    for (; step > 0; step /= 2) {
        if (rows + step <= n && tree_[rows + step] <= left) {
            rows += step;
            left -= tree_[rows];
        }
    }
    return std::min(rows, n - 1);
}

}  // namespace SOUI
