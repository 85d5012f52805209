#pragma once
// SEdit ("edit"): the one-line text field of dialogs. While empty it shows its cue text
// ("cueText") in the cue colour ("cueColor", light grey by default).

#include "platform/soui/rich_edit.h"

namespace SOUI {

class SEdit : public SRichEdit {
public:
    static constexpr const wchar_t* kClassName = L"edit";
    static constexpr COLORREF kDefaultCueColor = RGBA(0xCC, 0xCC, 0xCC, 0xFF);

    const wchar_t* GetObjectClass() const override { return kClassName; }
    bool IsClass(std::wstring_view class_name) const override;

    const std::wstring& GetCueText() const { return cue_text_; }
    void SetCueText(const std::wstring& text);
    COLORREF GetCueColor() const { return cue_colour_; }
    void SetCueColor(COLORREF colour);

protected:
    HRESULT OnAttribute(std::wstring_view name, std::wstring_view value, bool loading) override;
    void DrawEmpty(SRenderTarget& rt, const CRect& line) override;
    // The cue text in a colour.
    void DrawCue(SRenderTarget& rt, const CRect& line, COLORREF colour) const;

private:
    std::wstring cue_text_;
    COLORREF cue_colour_ = kDefaultCueColor;
};

}  // namespace SOUI
