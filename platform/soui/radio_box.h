#pragma once
// SRadioBox ("radio"): one choice of a group. The radio boxes under one parent form a group,
// or several when they name one with "group"; checking one (by a click, the space bar, the
// arrow keys or from code) unchecks the others of its group. A layout's "checked" is taken as
// written, whatever the order of the attributes.

#include <string>
#include <vector>

#include "platform/soui/toggle_button.h"

namespace SOUI {

class SRadioBox : public SToggleButton {
public:
    static constexpr const wchar_t* kClassName = L"radio";
    const wchar_t* GetObjectClass() const override { return kClassName; }
    bool IsClass(std::wstring_view class_name) const override;
    UINT OnGetDlgCode() const override { return SC_WANTARROWS; }

    const std::wstring& GetGroup() const { return group_; }
    // The radio boxes of this one's group, in the parent's order, this one included.
    std::vector<SRadioBox*> GroupMembers() const;

protected:
    HRESULT OnAttribute(std::wstring_view name, std::wstring_view value, bool loading) override;
    void OnStateChanged(DWORD old_state, DWORD new_state) override;
    void OnKeyDown(UINT key, UINT repeat, UINT flags) override;
    void DrawDefaultMark(SRenderTarget& rt, const CRect& mark) override;
    void Toggle() override { SetCheck(true); }

private:
    std::wstring group_;
    bool loading_check_ = false;
};

}  // namespace SOUI
