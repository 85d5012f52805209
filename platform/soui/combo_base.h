#pragma once
// SComboBase ("combobox"): shows the selected item of a list and drops the list down in a
// pop-up under it (above it when the screen ends below). The pop-up closes on a click on an
// item, Enter, Esc or a press outside; each change of the selection raises EventCBSelChange.
// Up and Down (and the wheel with "canWheel") step through the items; F4 drops the list.
//   liststyle    child node: the list's attributes ("wndclass" names a class derived from
//                "listbox") and its own children
//   items        child node: <items><item text="…" icon="0" data="7"/></items>
//   dropHeight   the most the pop-up grows to (a length)
//   curSel, canWheel, btnSkin (the button at the right: normal, hover, pushed, disabled)

#include <memory>

#include "platform/soui/skin_ref.h"
#include "platform/soui/drop_down_wnd.h"
#include "platform/soui/list_box.h"

namespace SOUI {

class SComboBase : public SWindow, public ISDropDownOwner {
public:
    static constexpr const wchar_t* kClassName = L"combobox";
    SComboBase();
    ~SComboBase() override;
    const wchar_t* GetObjectClass() const override { return kClassName; }
    bool IsClass(std::wstring_view class_name) const override;

    int GetCurSel() const { return list_->GetCurSel(); }
    // False for an index outside the list; a change raises EventCBSelChange.
    bool SetCurSel(int index);
    int GetCount() const { return list_->GetCount(); }
    std::wstring GetLBText(int index) const { return list_->GetText(index); }
    int InsertItem(int index, const std::wstring& text, int icon = -1, LPARAM data = 0);
    bool DeleteString(int index);
    void ResetContent();
    // The list, also while it is dropped down.
    SListBox* GetListBox() const { return list_; }

    // Runs the pop-up until it closes (a nested loop); returns its end code.
    int DropDown();
    void CloseUp(int code = IDCANCEL);
    bool IsDropdown() const { return drop_down_ != nullptr; }

protected:
    HRESULT OnAttribute(std::wstring_view name, std::wstring_view value, bool loading) override;
    bool TakeChildNode(pugi::xml_node node) override;
    bool ProcessSwndMessage(UINT message, WPARAM wparam, LPARAM lparam, LRESULT& result) override;
    void OnPaint(SRenderTarget& rt) override;
    void OnLButtonDown(UINT flags, CPoint point) override;
    void OnLButtonUp(UINT flags, CPoint point) override;
    void OnKeyDown(UINT key, UINT repeat, UINT flags) override;
    UINT OnGetDlgCode() const override { return SC_WANTARROWS; }

    // The selection changed (by the list or SetCurSel): redraws and raises the event.
    virtual void OnSelChanged();
    // After OnSelChanged, when the user changed the selection in the open list.
    virtual void OnListSelChangedByUser(int /*old_sel*/, int /*new_sel*/) {}
    // Where the pop-up goes, in screen coordinates.
    virtual CRect GetDropDownRect();
    CRect GetButtonRect() const;
    // Where the selected item's text goes.
    virtual CRect GetTextRect() const;
    // Draws what the combo shows left of its button: the selected item's text.
    virtual void DrawContent(SRenderTarget& rt);
    // The pop-up window the list drops down in.
    virtual std::unique_ptr<SDropDownWnd> CreateDropDownWnd() { return std::make_unique<SDropDownWnd>(*this); }

    void OnCreateDropDown(SDropDownWnd& drop_down) override;
    void OnDestroyDropDown(SDropDownWnd& drop_down, int code) override;
    // The list class a "liststyle" without "wndclass" makes.
    virtual std::wstring DefaultListClass() const { return SListBox::kClassName; }
    // Takes a list in place of the current one (items and selection are not carried over).
    void AttachList(std::unique_ptr<SListBox> list);

private:
    bool MakeList(pugi::xml_node style);
    bool OnListSelChanged(EventArgs& args);
    bool OnListCommand(EventArgs& args);

    // The list lives here while it is not dropped down; `list_` always points at it.
    std::unique_ptr<SListBox> parked_list_;
    SListBox* list_ = nullptr;
    SDropDownWnd* drop_down_ = nullptr;
    SLayoutSize drop_height_{200.0f};
    bool can_wheel_ = true;
    SkinRef button_skin_;
    int pending_sel_ = -1;  // "curSel" before the items exist
};

}  // namespace SOUI
