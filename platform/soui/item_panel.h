#pragma once
// SItemPanel: the element tree of one visible row of a list view, made from the list's row
// template and refilled by the adapter when it shows another row. A press on the row raises
// EventItemPanelClick; the list selects the row. Rows are recycled, so a panel holds no state
// of its row beyond what the adapter puts in. In a list that hands its rows their keys, a row
// keeps its own focused element, which those keys go to.
//   colorNormal, colorHover, colorSelected   the row's background (the template's attributes)

#include "platform/soui/focus_manager.h"
#include "platform/soui/item_container.h"
#include "platform/soui/window.h"

namespace SOUI {

class SItemPanel : public SWindow {
public:
    static constexpr const wchar_t* kClassName = L"itempanel";
    explicit SItemPanel(IItemContainer& container) : container_(container) {}
    const wchar_t* GetObjectClass() const override { return kClassName; }

    // The row shown, or -1.
    int GetItemIndex() const { return item_index_; }
    void SetItemIndex(int index) { item_index_ = index; }
    CRect GetItemRect() const;
    // Asks the list to lay the row out again (a flexible row changed its height).
    void RequestItemRelayout() { container_.OnItemRequestRelayout(*this); }
    // The row's own focus (unused where the list leaves the focus to the window).
    SFocusManager& GetFocusManager() { return focus_; }
    SFocusManager* GetOwnFocusManager() override { return container_.RowsKeepFocus() ? &focus_ : nullptr; }
    // Key and input-method messages, which a row passes on to its focused element.
    static bool IsKeyInput(UINT message);

protected:
    HRESULT OnAttribute(std::wstring_view name, std::wstring_view value, bool loading) override;
    void OnEraseBkgnd(SRenderTarget& rt) override;
    void OnLButtonDown(UINT flags, CPoint point) override;
    void OnLButtonDblClk(UINT flags, CPoint point) override;
    bool ProcessSwndMessage(UINT message, WPARAM wparam, LPARAM lparam, LRESULT& result) override;

private:
    COLORREF colour_normal_ = CR_INVALID;
    COLORREF colour_hover_ = CR_INVALID;
    COLORREF colour_selected_ = RGBA(204, 228, 247, 255);
    IItemContainer& container_;
    int item_index_ = -1;
    SFocusManager focus_{*this};
};

}  // namespace SOUI
