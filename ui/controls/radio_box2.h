#pragma once
// SRadioBox2 ("radio2"): a radio box drawn as a button: its "skin" stretched over the whole
// control (pushed picture when checked), an optional icon at a fixed place, the text shifted by
// an offset, and no focus frame.
//   iconSkin     drawn at iconPos ("x,y" from the top-left corner) at its own size
//   textOffset   pixels added to the text's left edge

#include "platform/soui/radio_box.h"

namespace SOUI {

class SRadioBox2 : public SRadioBox {
public:
    static constexpr const wchar_t* kClassName = L"radio2";
    const wchar_t* GetObjectClass() const override { return kClassName; }
    bool IsClass(std::wstring_view class_name) const override;

    // The skin state drawn: pushed when checked or pressed, else hover when hovered.
    static DWORD SkinState(DWORD window_state);

protected:
    HRESULT OnAttribute(std::wstring_view name, std::wstring_view value, bool loading) override;
    CSize GetContentSize(int width_hint) override;
    void OnPaint(SRenderTarget& rt) override;
    CRect GetTextRect() const override;
    void DrawFocus(SRenderTarget&) override {}

private:
    SkinRef icon_skin_;
    CPoint icon_pos_;
    int text_offset_ = 0;
};

}  // namespace SOUI
