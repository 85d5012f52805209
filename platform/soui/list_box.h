#pragma once
// SListBox ("listbox"): a scrolling list of text items of one height, each with an optional
// icon (an index into "iconSkin") and a number of the caller's. A press selects an item and
// raises EventLBSelChanged; a release on the pressed item raises the command; the arrows,
// Page Up/Down, Home and End move the selection.
//   items          child node: <items><item text="…" icon="0" data="7"/></items>
//   itemHeight     a length; itemSkin (states normal, hover, selected), iconSkin
//   colorItemBkgnd, colorItemBkgnd2 (odd rows), colorItemSelBkgnd, colorItemHotBkgnd,
//   colorSelText   colours; icon-x, icon-y, text-x, text-y offsets in the row (lengths)
//   hotTrack       the row under the pointer is highlighted
//   curSel         the selected item

#include <string>
#include <vector>

#include "platform/soui/skin_ref.h"
#include "platform/soui/panel.h"

namespace SOUI {

class SListBox : public SPanel {
public:
    static constexpr const wchar_t* kClassName = L"listbox";
    SListBox();
    const wchar_t* GetObjectClass() const override { return kClassName; }
    bool IsClass(std::wstring_view class_name) const override;

    int GetCount() const { return static_cast<int>(items_.size()); }
    // -1 or past the end appends; returns the item's index.
    int InsertString(int index, const std::wstring& text, int icon = -1, LPARAM data = 0);
    int AddString(const std::wstring& text, int icon = -1, LPARAM data = 0) {
        return InsertString(-1, text, icon, data);
    }
    bool DeleteString(int index);
    void DeleteAll();
    std::wstring GetText(int index) const;
    int GetIcon(int index) const;
    LPARAM GetItemData(int index) const;
    bool SetItemData(int index, LPARAM data);

    int GetCurSel() const { return cur_sel_ < GetCount() ? cur_sel_ : -1; }
    // -1 clears the selection; false for an index outside the list. With `notify` a change
    // raises EventLBSelChanged.
    bool SetCurSel(int index, bool notify = false);
    int GetItemHeight() const { return LengthToPixels(item_height_); }
    // The item under a point in host coordinates, or -1.
    int HitTest(CPoint point) const;
    CRect GetItemRect(int index) const;
    void EnsureVisible(int index);
    // The height all items take.
    int GetContentHeight() const { return GetCount() * GetItemHeight(); }

protected:
    HRESULT OnAttribute(std::wstring_view name, std::wstring_view value, bool loading) override;
    bool TakeChildNode(pugi::xml_node node) override;
    void OnPaint(SRenderTarget& rt) override;
    // Draws the items in view, under the scroll bars.
    virtual void DrawItems(SRenderTarget& rt);
    // Draws one item (background, image, text) in its rectangle.
    virtual void DrawItem(SRenderTarget& rt, const CRect& rect, int index);
    // The state the item skin shows: pushed for the selected item, hover for the hot-tracked one.
    DWORD ItemState(int index) const;
    bool HasItemSkin() const { return item_skin_.Get(GetScale()) != nullptr; }
    // Draws the item's image at the start of `rect`; returns where its text may begin.
    virtual int DrawItemImage(SRenderTarget& rt, const CRect& rect, int index, DWORD state);
    // The image's rectangle for a picture of `size` in the item `rect` ("icon-x", "icon-y").
    CRect ImageRect(const CRect& rect, CSize size) const;
    virtual COLORREF ItemTextColour(int index, DWORD state) const;
    // The text shown in `rect`; the kit ends a text too long with an ellipsis when drawing it.
    virtual std::wstring ShownItemText(int index, const CRect&) const { return GetText(index); }
    // "text-x" in pixels, 0 when unset.
    int TextOffsetX() const { return PixelsOf(text_x_); }
    void OnLButtonDown(UINT flags, CPoint point) override;
    void OnLButtonUp(UINT flags, CPoint point) override;
    void OnMouseMove(UINT flags, CPoint point) override;
    void OnMouseLeave() override;
    void OnKeyDown(UINT key, UINT repeat, UINT flags) override;
    UINT OnGetDlgCode() const override { return SC_WANTARROWS; }
    void OnMoved() override { UpdateScrollBar(); }
    void OnScaleChanged(int scale) override;

private:
    struct Item {
        std::wstring text;
        int icon = -1;
        LPARAM data = 0;
    };
    void UpdateScrollBar();
    void RedrawItem(int index);
    int PixelsOf(const SLayoutSize& size) const { return size.IsSpecified() ? LengthToPixels(size) : 0; }

    std::vector<Item> items_;
    int cur_sel_ = -1;
    int hot_ = -1;
    int pressed_ = -1;
    bool hot_track_ = false;

    SLayoutSize item_height_{20.0f};
    SkinRef item_skin_;
    SkinRef icon_skin_;
    COLORREF colour_bkgnd_ = CR_INVALID;
    COLORREF colour_bkgnd2_ = CR_INVALID;
    COLORREF colour_sel_bkgnd_ = RGBA(0, 120, 215, 255);
    COLORREF colour_hot_bkgnd_ = RGBA(229, 241, 251, 255);
    COLORREF colour_sel_text_ = RGBA(255, 255, 255, 255);
    SLayoutSize icon_x_{SLayoutSize::kWrap};
    SLayoutSize icon_y_{SLayoutSize::kWrap};
    SLayoutSize text_x_{SLayoutSize::kWrap};
    SLayoutSize text_y_{SLayoutSize::kWrap};
};

}  // namespace SOUI
