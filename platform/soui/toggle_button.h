#pragma once
// The common part of check boxes and radio boxes: a mark (the "skin", one picture per state,
// checked states after the four plain ones) beside the text, toggled by a click or the space
// bar, which then raises the command event. Without a skin the kit draws its own mark.

#include "platform/soui/button.h"

namespace SOUI {

class SToggleButton : public SButton {
public:
    SToggleButton();

protected:
    HRESULT OnAttribute(std::wstring_view name, std::wstring_view value, bool loading) override;
    CSize GetContentSize(int width_hint) override;
    void OnEraseBkgnd(SRenderTarget& rt) override;
    void OnPaint(SRenderTarget& rt) override;
    void OnClick() override;

    // Where the text goes: the content rectangle right of the mark.
    virtual CRect GetTextRect() const;
    // Around the mark; derived controls may draw none.
    void DrawFocus(SRenderTarget& rt) override;
    // The mark drawn when the layout gives no skin.
    virtual void DrawDefaultMark(SRenderTarget& rt, const CRect& mark) = 0;
    // What a click does to the check state.
    virtual void Toggle() = 0;

    CRect GetMarkRect() const;
    CSize GetMarkSize() const;
    int MarkGap() const;
};

}  // namespace SOUI
