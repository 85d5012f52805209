#pragma once
// IMcAdapterEx: the adapter of a multi-column list whose selection lives in the adapter. The
// list view decides which gesture calls which slot; the adapter keeps the rows selected and
// tells its observers when that changes. SMcAdapterBaseEx keeps the selection as an ordered
// list of rows (the first one the anchor of the last gesture) and moves rows through MoveRows.

#include <vector>

#include "platform/soui/lv_adapter.h"

namespace SOUI {

class SItemPanel;

class IMcAdapterEx : public IMcAdapter {
public:
    virtual void SelToggle(int row) = 0;
    virtual void SelExtendTo(int row) = 0;
    virtual void SelClear() = 0;
    virtual void SelSingle(int row) = 0;
    virtual bool IsSelected(int row) const = 0;
    virtual void SelBegin(int row) = 0;
    virtual void SelDragTo(int row) = 0;
    virtual void SelEnd() = 0;
    // Moves the selected rows so that they stand before `insert_at` (-1: below the last row).
    virtual void MoveSelTo(int insert_at) = 0;
    virtual bool MoveRows(int insert_at, const std::vector<int>& rows) = 0;
    virtual const std::vector<int>& GetSelList() const = 0;
    virtual void OnItemHoldRow(int row) = 0;
    // The left button is held over a row after a plain press.
    virtual void OnItemHold(SItemPanel* panel) = 0;
    virtual void OnItemHoldView(int row, SItemPanel* panel) = 0;
};

class SMcAdapterBaseEx : public LvAdatperImpl<IMcAdapterEx> {
public:
    bool OnSort(int, int*, int) override { return false; }

    void SelToggle(int row) override;
    void SelExtendTo(int row) override;
    void SelClear() override { selection_.clear(); }
    void SelSingle(int row) override;
    bool IsSelected(int row) const override;
    void SelBegin(int row) override;
    void SelDragTo(int row) override;
    void SelEnd() override {}
    void MoveSelTo(int insert_at) override;
    const std::vector<int>& GetSelList() const override { return selection_; }
    void OnItemHoldRow(int) override {}
    void OnItemHold(SItemPanel* panel) override;
    void OnItemHoldView(int, SItemPanel*) override {}

private:
    // Replaces the selection with every row from `from` to `to`, both included.
    void SelectRange(int from, int to);

    std::vector<int> selection_;
    int anchor_ = -1;
};

}  // namespace SOUI
