/*
 * Paints a rectangle in the colour of the element's state, with rounded corners and an optional
 * border. OnAttribute fills the table of colours from which OnDraw picks by StateIndex. The corner
 * size is stored unscaled and multiplied by the scale at each drawing.
 */
#include "platform/soui/skin_color_rect.h"

#include <cmath>

#include "platform/soui/attribute_text.h"

namespace SOUI {

HRESULT SSkinColorRect::OnAttribute(std::wstring_view name, std::wstring_view value) {
    // In the order of StateIndex, because a name's place here is the index of its colour.
    static const wchar_t* const kStates[] = {L"normal", L"hover", L"pushdown", L"disable"};
    for (int i = 0; i < 4; ++i) {
        if (EqualsNoCase(name, kStates[i])) {
            const auto c = ParseColor(value);
            if (!c) return E_INVALIDARG;
            colours_[i] = *c;
            return S_OK;
        }
    }
    if (EqualsNoCase(name, L"border") || EqualsNoCase(name, L"borderColor")) {
        const auto c = ParseColor(value);
        if (!c) return E_INVALIDARG;
        border_ = *c;
        return S_OK;
    }
    if (EqualsNoCase(name, L"cornerSize") || EqualsNoCase(name, L"radius")) {
        const auto parts = SplitList(value, L',');
        const auto x = ParseInteger(parts[0]);
        // A single number serves both axes: "4" gives corners of 4 by 4.
        const auto y = parts.size() > 1 ? ParseInteger(parts[1]) : x;
        if (!x || !y || *x < 0 || *y < 0 || parts.size() > 2) return E_INVALIDARG;
        corner_ = CSize(static_cast<LONG>(*x), static_cast<LONG>(*y));
        return S_OK;
    }
    return S_FALSE;
}

void SSkinColorRect::OnDraw(SRenderTarget& rt, const CRect& rect, DWORD state, BYTE alpha) const {
    COLORREF colour = colours_[StateIndex(state, 4)];
    if (colour == CR_INVALID) colour = colours_[0];
    // With neither the state's colour nor the normal one set, nothing is drawn, not even the
    // border.
    if (colour == CR_INVALID) return;
    const BYTE a = static_cast<BYTE>(GetAValue(colour) * alpha / 255);
    const CSize radius(static_cast<LONG>(std::lround(corner_.cx * scale_ / 100.0)),
                       static_cast<LONG>(std::lround(corner_.cy * scale_ / 100.0)));
    rt.FillRoundRect(rect, radius, RGBA(GetRValue(colour), GetGValue(colour), GetBValue(colour), a));
    if (border_ != CR_INVALID) rt.DrawRectangle(rect, border_);
}

std::unique_ptr<ISkinObj> SSkinColorRect::Scaled(int scale) const {
    // The copy keeps the unscaled corner, so copying a copy does not scale twice: a corner of 4 at
    // scale 150 is drawn as 6.
    auto copy = std::make_unique<SSkinColorRect>(*this);
    CopyBaseTo(*copy, scale);
    return copy;
}

}  // namespace SOUI
