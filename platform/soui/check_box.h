#pragma once
// SCheckBox ("check"): a mark and a text; a click or the space bar turns the check on or off.

#include "platform/soui/toggle_button.h"

namespace SOUI {

class SCheckBox : public SToggleButton {
public:
    static constexpr const wchar_t* kClassName = L"check";
    const wchar_t* GetObjectClass() const override { return kClassName; }
    bool IsClass(std::wstring_view class_name) const override;

protected:
    void DrawDefaultMark(SRenderTarget& rt, const CRect& mark) override;
    void Toggle() override { SetCheck(!IsChecked()); }
};

}  // namespace SOUI
