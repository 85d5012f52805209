#pragma once
// SButton ("button"): a push button. A click or the space bar while it has the focus raises
// the command event. With a "skin" it shows the skin's state pictures; without one it draws
// the kit's light face. The text is centred unless the layout aligns it otherwise.

#include "platform/soui/window.h"

namespace SOUI {

class SButton : public SWindow {
public:
    static constexpr const wchar_t* kClassName = L"button";

    SButton();
    const wchar_t* GetObjectClass() const override { return kClassName; }
    bool IsClass(std::wstring_view class_name) const override;

protected:
    void OnEraseBkgnd(SRenderTarget& rt) override;
    void OnPaint(SRenderTarget& rt) override;
    void OnKeyDown(UINT key, UINT repeat, UINT flags) override;
    void OnChar(UINT character, UINT repeat, UINT flags) override;
    // The face drawn when the layout gives the button neither a skin nor a background colour.
    virtual void DrawDefaultFace(SRenderTarget& rt);
    virtual void DrawFocus(SRenderTarget& rt);
};

}  // namespace SOUI
