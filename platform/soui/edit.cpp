/*
 * Adds a cue text to the rich edit: the cue attributes are handled here and other attributes go to
 * the base class, and the DrawEmpty override paints the cue through DrawCue.
 */
#include "platform/soui/edit.h"

#include "platform/soui/attribute_text.h"
#include "platform/soui/text_format.h"

namespace SOUI {

bool SEdit::IsClass(std::wstring_view class_name) const {
    return EqualsNoCase(class_name, kClassName) || SRichEdit::IsClass(class_name);
}

HRESULT SEdit::OnAttribute(std::wstring_view name, std::wstring_view value, bool loading) {
    if (EqualsNoCase(name, L"cueText")) {
        cue_text_ = std::wstring(value);
        return S_OK;
    }
    if (EqualsNoCase(name, L"cueColor")) {
        const auto colour = ParseColor(value);
        if (!colour) return E_INVALIDARG;
        cue_colour_ = *colour;
        return S_OK;
    }
    return SRichEdit::OnAttribute(name, value, loading);
}

void SEdit::SetCueText(const std::wstring& text) {
    cue_text_ = text;
    Invalidate();
}

void SEdit::SetCueColor(COLORREF colour) {
    cue_colour_ = colour;
    Invalidate();
}

void SEdit::DrawEmpty(SRenderTarget& rt, const CRect& line) { DrawCue(rt, line, cue_colour_); }

void SEdit::DrawCue(SRenderTarget& rt, const CRect& line, COLORREF colour) const {
    // A multi-line edit lays the cue out in its own text format, while a single-line one shortens
    // it with an ellipsis. DT_NOPREFIX draws "&" literally.
    const UINT format = IsMultiLine() ? GetTextFormat() : DT_SINGLELINE | DT_END_ELLIPSIS;
    rt.DrawText(cue_text_, line, format | DT_NOPREFIX, colour);
}

}  // namespace SOUI
