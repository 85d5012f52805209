#pragma once
// SHeaderCtrl ("header"): the column titles of a list view. Dragging the edge between two
// columns resizes the left one (EventHeaderItemChanging while dragging, the changed event at
// the end); a click raises EventHeaderClick and, with "sortHeader", flips the column's sort
// mark; with "itemSwapEnable" a column dragged over another takes its place
// (EventHeaderItemSwap). Columns keep their `order`, the data column they show, when moved.
//   items           child node: <items><item width="120" sortFlag="1">Name</item></items>
//   itemSkin        column background (normal, hover, pushed); sortSkin (up, down marks)
//   fixWidth        columns cannot be resized; itemSwapEnable, sortHeader

#include <string>
#include <vector>

#include "platform/soui/skin_ref.h"
#include "platform/soui/window.h"

namespace SOUI {

enum HeaderSort { ST_NULL = 0, ST_UP = 1, ST_DOWN = 2 };

struct SHDITEM {
    std::wstring text;
    int cx = 50;  // pixels
    int sort_flag = ST_NULL;
    LPARAM data = 0;
    int order = 0;
    bool visible = true;
    DWORD state = WndState_Normal;
};

class SHeaderCtrl : public SWindow {
public:
    static constexpr const wchar_t* kClassName = L"header";
    const wchar_t* GetObjectClass() const override { return kClassName; }
    bool IsClass(std::wstring_view class_name) const override;

    // -1 or past the end appends; the new column's order is the count before it.
    int InsertItem(int index, const std::wstring& text, int width, int sort_flag = ST_NULL, LPARAM data = 0);
    bool DeleteItem(int index);
    void DeleteAllItems();
    int GetItemCount() const { return static_cast<int>(items_.size()); }
    const SHDITEM& GetItem(int index) const { return items_.at(index); }
    bool SetItemWidth(int index, int width, bool notify = false);
    bool SetItemSort(int index, int sort_flag);
    int GetTotalWidth() const;
    // In host coordinates, from the header's left edge.
    CRect GetItemRect(int index) const;
    // The column under a point, or -1.
    int HitTest(CPoint point) const;
    bool IsFixWidth() const { return fix_width_; }

protected:
    HRESULT OnAttribute(std::wstring_view name, std::wstring_view value, bool loading) override;
    bool TakeChildNode(pugi::xml_node node) override;
    void OnPaint(SRenderTarget& rt) override;
    // Draws one column's background, title and sort mark.
    virtual void DrawItem(SRenderTarget& rt, const CRect& rect, const SHDITEM& item);
    // Where a column's title goes inside its rectangle.
    virtual CRect ItemTextRect(const CRect& rect, const SHDITEM&) const {
        CRect text = rect;
        text.DeflateRect(RECT{6, 0, 6, 0});
        return text;
    }
    void OnLButtonDown(UINT flags, CPoint point) override;
    void OnLButtonUp(UINT flags, CPoint point) override;
    void OnMouseMove(UINT flags, CPoint point) override;
    void OnMouseLeave() override;
    // Widths are pixels of the scale they were set at; they follow the window's scale.
    void OnScaleChanged(int scale) override;
    const wchar_t* GetCursorName(CPoint point) const override;

private:
    // The column whose right edge is within a few pixels of the point, or -1.
    int EdgeAt(CPoint point) const;
    void SetHot(int index);

    std::vector<SHDITEM> items_;
    int items_scale_ = 100;  // the scale the widths are in
    SkinRef item_skin_;
    SkinRef sort_skin_;
    bool fix_width_ = false;
    bool swap_enable_ = false;
    bool sort_header_ = true;

    int hot_ = -1;
    int pressed_ = -1;    // the column pressed for a click or a move
    int sizing_ = -1;     // the column being resized
    int grab_x_ = 0;      // the press, along the header
    int grab_width_ = 0;  // the resized column's width at the press
    bool dragging_ = false;
    int drop_at_ = -1;  // where a moved column would go
};

}  // namespace SOUI
