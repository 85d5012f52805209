#pragma once
// SListView ("listview"): a scrolling list of rows that an adapter fills. Only the rows in
// view have a panel (SItemPanel, made from the "template" child); a panel that scrolls out is
// kept in a recycle list of its view type and filled again for the next row that needs one.
// One row is selected (EventLVSelChanging, which a handler can refuse, then
// EventLVSelChanged); the arrows, Page Up/Down, Home and End move it.
//   template      child node: the row's elements; "itemHeight" above 0 gives rows of that
//                 height, otherwise rows are as high as their content ("defHeight" until shown)
//   dividerSize   the gap under every row; dividerSkin drawn in it
//   and the panel's scroll-bar attributes

#include <memory>
#include <vector>

#include "platform/soui/skin_ref.h"
#include "platform/soui/item_container.h"
#include "platform/soui/item_locator.h"
#include "platform/soui/lv_adapter.h"
#include "platform/soui/panel.h"

namespace SOUI {

class SItemPanel;

class SListView : public SPanel, public IItemContainer, private ILvDataSetObserver {
public:
    static constexpr const wchar_t* kClassName = L"listview";
    SListView();
    ~SListView() override;
    const wchar_t* GetObjectClass() const override { return kClassName; }
    bool IsClass(std::wstring_view class_name) const override;

    // False without a row template. The view shares the adapter and observes it.
    virtual bool SetAdapter(std::shared_ptr<ILvAdapter> adapter);
    ILvAdapter* GetAdapter() const { return adapter_.get(); }
    IListViewItemLocator* GetItemLocator() const { return locator_.get(); }
    void SetItemLocator(std::unique_ptr<IListViewItemLocator> locator);

    int GetSel() const { return selected_; }
    // -1 clears; a row past the end is ignored.
    virtual void SetSel(int row, bool notify = false);
    void EnsureVisible(int row);
    // The panel showing a row, or null when the row is not in view.
    SItemPanel* GetItemPanel(int row) const;
    int GetVisiblePanelCount() const { return static_cast<int>(visible_.size()); }
    int GetFirstVisibleRow() const { return visible_.empty() ? -1 : first_visible_; }
    // The list area: the view rectangle less what derived lists put above the rows.
    virtual CRect GetListRect() const;

    bool OnItemGetRect(const SItemPanel& panel, CRect& rect) const override;
    void OnItemRequestRelayout(SItemPanel& panel) override;

protected:
    HRESULT OnAttribute(std::wstring_view name, std::wstring_view value, bool loading) override;
    bool TakeChildNode(pugi::xml_node node) override;
    void OnPaint(SRenderTarget& rt) override;
    CRect GetChildClipRect(const SWindow&) const override { return GetListRect(); }
    bool OnScroll(bool vertical, UINT code, int track_pos) override;
    int GetScrollLineSize(bool vertical) override;
    void OnKeyDown(UINT key, UINT repeat, UINT flags) override;
    UINT OnGetDlgCode() const override { return SC_WANTARROWS; }
    void OnScaleChanged(int scale) override;

    // The rows' width in a list with columns; -1 when rows are as wide as the list.
    virtual int GetContentWidth() const { return -1; }
    // The height the rows take, with whatever derived lists show among them.
    virtual int GetContentHeight() const;
    // Whether a bar the content needs is shown; a vertical bar kept hidden still scrolls with
    // the keys.
    virtual bool MayShowScrollBar(bool) const { return true; }
    // Places what derived lists show above the rows, once the bars are known.
    virtual void PlaceAboveRows() {}
    // The rows in view have their panels and places.
    virtual void OnRowsPlaced() {}
    // Places what a row shows in its panel (the cells of a list with columns).
    virtual void LayoutRowContent(SItemPanel&) {}
    // The hover and check bits a row's panel shows.
    virtual DWORD RowState(int row) const { return row == selected_ ? WndState_Check : WndState_Normal; }
    // A row panel leaves the rows in view (recycled or destroyed).
    virtual void OnPanelLeaving(SItemPanel&) {}
    // Lays the list out for its rectangle: scroll bars, what stands above the rows, then the rows.
    virtual void PlaceChildren();
    virtual CRect RowRect(int row) const;
    void UpdateScrollBars();
    // Shows the rows in view, reusing their panels where the view type allows; rows that were
    // in view already are filled again only with `refill`.
    void UpdateVisibleItems(bool refill);
    void PlaceRows(bool refill);
    // Every row panel in view.
    template <class F>
    void ForEachVisiblePanel(F&& f) {
        for (auto& entry : visible_) f(*entry.panel);
    }

private:
    class ChildrenPlacer;
    struct VisibleRow {
        SItemPanel* panel;
        int view_type;
    };
    void onChanged() override;
    void onInvalidated() override;
    void OnItemChanged(int) override { onChanged(); }
    SItemPanel* TakePanel(int view_type);
    // Takes a panel out of the tree into its view type's recycle list.
    void Recycle(SItemPanel* panel, int view_type);
    void RecycleAll();
    bool OnPanelClick(EventArgs& args);

    std::shared_ptr<ILvAdapter> adapter_;
    std::unique_ptr<IListViewItemLocator> locator_;
    pugi::xml_document template_;
    SLayoutSize divider_{0.0f};
    SkinRef divider_skin_;
    int first_visible_ = -1;
    std::vector<VisibleRow> visible_;
    // Panels out of the tree, waiting for a row of their view type.
    std::vector<std::vector<std::unique_ptr<SItemPanel>>> recycled_;
    int selected_ = -1;
    bool placing_ = false;
};

}  // namespace SOUI
