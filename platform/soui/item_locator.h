#pragma once
// Where the rows of a list view lie: row heights, a row's top in the list, and the row at a
// position. Fixed rows are all as high as the template says; flexible rows start at a default
// height and take the height their content asks for once they are shown. Every row is
// followed by a divider gap. Heights are kept in dp and turned into pixels at the list's scale.

#include <memory>
#include <vector>

#include "platform/soui/layout_size.h"

namespace SOUI {

class ILvAdapter;

class IListViewItemLocator {
public:
    virtual ~IListViewItemLocator() = default;
    virtual void SetAdapter(ILvAdapter* adapter) = 0;
    // The adapter's rows changed: flexible rows go back to the default height.
    virtual void OnDataSetChanged() = 0;
    virtual bool IsFixHeight() const = 0;
    // In pixels, without the divider.
    virtual int GetItemHeight(int index) const = 0;
    // A flexible row's measured height, in pixels; fixed rows ignore it.
    virtual void SetItemHeight(int index, int height) = 0;
    // All rows with their dividers.
    virtual int GetTotalHeight() const = 0;
    // The top of a row (its position from the top of the first row).
    virtual int Item2Position(int index) const = 0;
    // The row at a position, or -1 without rows; positions past the end give the last row.
    virtual int Position2Item(int position) const = 0;
    virtual int GetScrollLineSize() const = 0;
    virtual int GetDividerSize() const = 0;
    virtual void SetScale(int scale) = 0;
};

class SListViewItemLocatorFix final : public IListViewItemLocator {
public:
    SListViewItemLocatorFix(SLayoutSize item_height, SLayoutSize divider);
    void SetAdapter(ILvAdapter* adapter) override { adapter_ = adapter; }
    void OnDataSetChanged() override {}
    bool IsFixHeight() const override { return true; }
    int GetItemHeight(int) const override { return item_height_.ToPixels(scale_); }
    void SetItemHeight(int, int) override {}
    int GetTotalHeight() const override;
    int Item2Position(int index) const override { return index * Stride(); }
    int Position2Item(int position) const override;
    int GetScrollLineSize() const override { return Stride(); }
    int GetDividerSize() const override { return divider_.ToPixels(scale_); }
    void SetScale(int scale) override { scale_ = scale; }

private:
    int Count() const;
    int Stride() const { return GetItemHeight(0) + GetDividerSize(); }

    ILvAdapter* adapter_ = nullptr;
    SLayoutSize item_height_;
    SLayoutSize divider_;
    int scale_ = 100;
};

// Row tops come from a Fenwick tree over the rows' strides, so that a position lookup and a
// height change cost a logarithm of the row count.
class SListViewItemLocatorFlex final : public IListViewItemLocator {
public:
    SListViewItemLocatorFlex(SLayoutSize default_height, SLayoutSize divider);
    void SetAdapter(ILvAdapter* adapter) override;
    void OnDataSetChanged() override;
    bool IsFixHeight() const override { return false; }
    int GetItemHeight(int index) const override;
    void SetItemHeight(int index, int height) override;
    int GetTotalHeight() const override;
    int Item2Position(int index) const override;
    int Position2Item(int position) const override;
    int GetScrollLineSize() const override { return default_height_.ToPixels(scale_); }
    int GetDividerSize() const override { return divider_.ToPixels(scale_); }
    void SetScale(int scale) override;

private:
    // Strides (height and divider) of the first `count` rows.
    int PrefixStride(int count) const;
    void Rebuild();

    ILvAdapter* adapter_ = nullptr;
    SLayoutSize default_height_;
    SLayoutSize divider_;
    int scale_ = 100;
    std::vector<int> heights_;     // pixels at `scale_`; -1 not measured yet
    std::vector<long long> tree_;  // Fenwick tree of the strides, 1-based
};

}  // namespace SOUI
