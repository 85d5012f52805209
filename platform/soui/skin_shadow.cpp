/*
 * Paints a shadow without a picture, as a stack of translucent rounded rectangles, each one pixel
 * further in than the last. The sizes are kept unscaled and multiplied by scale_ at each draw.
 */
#include "platform/soui/skin_shadow.h"

#include <cmath>

#include "platform/soui/attribute_text.h"

namespace SOUI {

HRESULT SSkinShadow::OnAttribute(std::wstring_view name, std::wstring_view value) {
    if (EqualsNoCase(name, L"color")) {
        const auto c = ParseColor(value);
        if (!c) return E_INVALIDARG;
        colour_ = *c;
        return S_OK;
    }
    if (EqualsNoCase(name, L"size") || EqualsNoCase(name, L"cornerSize")) {
        const auto v = ParseInteger(value);
        if (!v || *v < 0 || *v > 100) return E_INVALIDARG;
        (EqualsNoCase(name, L"size") ? size_ : corner_) = static_cast<int>(*v);
        return S_OK;
    }
    return S_FALSE;
}

void SSkinShadow::OnDraw(SRenderTarget& rt, const CRect& rect, DWORD, BYTE alpha) const {
    const int size = static_cast<int>(std::lround(size_ * scale_ / 100.0));
    const int corner = static_cast<int>(std::lround(corner_ * scale_ / 100.0));
    // Also keeps the divisions by size below away from zero.
    if (size <= 0) return;
    // Rings from the outside in, each a little darker: a cheap blur that costs no image.
    const double peak = GetAValue(colour_) * alpha / 255.0;
    for (int i = 0; i < size; ++i) {
        CRect ring = rect;
        ring.DeflateRect(RECT{i, i, i, i});
        const double t = static_cast<double>(i + 1) / size;
        // The rings overlap, so their alphas build up inwards. With the default colour (alpha 64),
        // size 7 and full alpha, the first ring rounds to 0 and the last gets 64 / 7 * 2, or 18.
        const auto a = static_cast<BYTE>(std::lround(peak * t * t / size * 2));
        rt.FillRoundRect(ring, CSize(corner + size - i, corner + size - i),
                         RGBA(GetRValue(colour_), GetGValue(colour_), GetBValue(colour_), a));
    }
}

std::unique_ptr<ISkinObj> SSkinShadow::Scaled(int scale) const {
    // Copies the colour and both sizes first; CopyBaseTo then applies the new scale.
    auto copy = std::make_unique<SSkinShadow>(*this);
    CopyBaseTo(*copy, scale);
    return copy;
}

}  // namespace SOUI
