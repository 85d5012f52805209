#pragma once
// SImageButton ("imgbtn"): a button that is only its skin, one picture per state (normal,
// hover, pushed, disabled), with no frame drawn over it when it has the focus. Without a size
// in the layout it takes the size of one picture.

#include "platform/soui/button.h"

namespace SOUI {

class SImageButton : public SButton {
public:
    static constexpr const wchar_t* kClassName = L"imgbtn";
    const wchar_t* GetObjectClass() const override { return kClassName; }
    bool IsClass(std::wstring_view class_name) const override;

protected:
    CSize GetContentSize(int width_hint) override;
    void DrawDefaultFace(SRenderTarget&) override {}
    void DrawFocus(SRenderTarget&) override {}
};

}  // namespace SOUI
