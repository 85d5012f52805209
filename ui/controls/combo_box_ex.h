#pragma once
// SComboBoxEx ("comboboxEx"): the viewer's drop-down selector. Over the kit's combo box its list
// is a "listboxEx", the wheel is off unless the layout turns it on, an empty selection shows a
// placeholder, the pop-up's width follows rules of its own, and a change the user makes in the
// open list also raises EventCBSelChanging with the old and the new item (a change made by code
// raises only EventCBSelChange).
//   dropDwonMinWidth, dropDwonMaxWidth   the pop-up's width limits (unset: the combo's width)
//   dropDwonWrapContent                  the pop-up is at least as wide as the list's items
//   dropDwonOffsetX, dropDwonOffsetY     moves the pop-up (upwards when it opens above)
//   placeholderText, placeholderColorText
//   dottedMode      "middle" shortens the shown text in the middle
//   x-offset, y-offset   move the shown text's left and top edges; spacing keeps its right edge
//                        that far from the button
//   cusToolTip           the pop-up shows its tips through the framework's tooltip (on by default)
// With an "iconSkin" on the list, the selected item's icon stands before its text.

#include <string>

#include "platform/soui/combo_base.h"
#include "platform/soui/event.h"

namespace SOUI {

constexpr int EVT_CB_SELCHANGING = 10001010;

class EventCBSelChanging final : public EventArgs {
public:
    EventCBSelChanging(SWindow* sender, int old_sel, int new_sel)
        : EventArgs(sender, EVT_CB_SELCHANGING, L"on_combobox_sel_changing"), nOldSel(old_sel), nNewSel(new_sel) {}
    int nOldSel;
    int nNewSel;
};

class SComboBoxEx : public SComboBase {
public:
    static constexpr const wchar_t* kClassName = L"comboboxEx";
    SComboBoxEx();
    const wchar_t* GetObjectClass() const override { return kClassName; }
    bool IsClass(std::wstring_view class_name) const override;

    // 0 for an index outside the list.
    LPARAM GetItemData(int index) const {
        return index >= 0 && index < GetCount() ? GetListBox()->GetItemData(index) : 0;
    }
    // The pop-up's rectangle for the kit's place of it (screen coordinates): widened to the
    // list's items, to the minimum, narrowed to the maximum, then moved by the offsets.
    CRect AdjustDropDownRect(CRect rect, bool above) const;

protected:
    HRESULT OnAttribute(std::wstring_view name, std::wstring_view value, bool loading) override;
    std::wstring DefaultListClass() const override;
    CRect GetDropDownRect() override;
    CRect GetTextRect() const override;
    void OnListSelChangedByUser(int old_sel, int new_sel) override;
    void DrawContent(SRenderTarget& rt) override;
    std::unique_ptr<SDropDownWnd> CreateDropDownWnd() override;

private:
    // Where the selected item's icon goes: the list's icon size at the left, centred; empty
    // without an icon skin.
    CRect IconRect() const;
    ISkinObj* IconSkin() const;
    void DrawShownText(SRenderTarget& rt, const std::wstring& text, COLORREF colour);

    SLayoutSize offset_x_{0.0f};
    SLayoutSize offset_y_{0.0f};
    SLayoutSize min_width_{-1.0f};
    SLayoutSize max_width_{-1.0f};
    bool wrap_content_ = false;
    SLayoutSize text_offset_x_{0.0f};
    SLayoutSize text_offset_y_{0.0f};
    SLayoutSize spacing_{0.0f};
    bool custom_tooltips_ = true;
    bool middle_ellipsis_ = false;
    std::wstring placeholder_;
    COLORREF placeholder_colour_ = RGBA(0, 0, 0, 255);
};

}  // namespace SOUI
