#pragma once
// SMCListView ("mclistview"): a list view with columns. Its first child that answers to
// "header" sits above the rows (scrolled sideways with them); in every row, the child named by
// the adapter's GetColumnName for a column is placed under that column. Resizing or moving a
// column lays the rows out again; a click on a title asks the adapter to sort.
//   headerHeight   the header's height (a length, 30dp by default)

#include "platform/soui/list_view.h"

namespace SOUI {

class SHeaderCtrl;

class SMCListView : public SListView {
public:
    static constexpr const wchar_t* kClassName = L"mclistview";
    const wchar_t* GetObjectClass() const override { return kClassName; }
    bool IsClass(std::wstring_view class_name) const override;

    // False when the adapter is not an IMcAdapter.
    bool SetAdapter(std::shared_ptr<ILvAdapter> adapter) override;
    SHeaderCtrl* GetHeaderCtrl() const { return header_; }
    CRect GetListRect() const override;
    void OnContainerReady() override;

protected:
    HRESULT OnAttribute(std::wstring_view name, std::wstring_view value, bool loading) override;
    int GetContentWidth() const override;
    // The header over the rows; rows only below it.
    CRect GetChildClipRect(const SWindow& child) const override;
    void LayoutRowContent(SItemPanel& panel) override;
    // The header over the list's width, moved sideways with the rows. A header that shares its
    // width out over its columns does so here, before the rows' cells follow the columns.
    void PlaceAboveRows() override;

private:
    SHeaderCtrl* FindHeader();
    void PlaceHeader();
    bool OnColumnsChanged(EventArgs& args);
    bool OnHeaderClick(EventArgs& args);
    int HeaderHeight() const { return LengthToPixels(header_height_); }

    SHeaderCtrl* header_ = nullptr;
    SLayoutSize header_height_{30.0f};
};

}  // namespace SOUI
