/*
 * Draws the parts of a scroll bar from a grid of cells in one picture, a column for each part and
 * a row for each state. DrawPart finds the cell through PartRect and paints it; OnDraw uses the
 * same path for the rail alone. The direction comes from the caller, not from the inherited
 * vertical_.
 */
#include "platform/soui/skin_scrollbar.h"

#include <cmath>

#include "platform/soui/attribute_text.h"

namespace SOUI {

HRESULT SSkinScrollbar::OnAttribute(std::wstring_view name, std::wstring_view value) {
    if (EqualsNoCase(name, L"parts")) {
        const auto v = ParseInteger(value);
        // PartRect divides by this count and adds the horizontal offset only for 8.
        if (!v || (*v != 4 && *v != 8)) return E_INVALIDARG;
        parts_ = static_cast<int>(*v);
        return S_OK;
    }
    if (EqualsNoCase(name, L"margin")) {
        const auto sides = ParseSides(value);
        if (!sides) return E_INVALIDARG;
        margins_ = *sides;
        return S_OK;
    }
    return SSkinImgList::OnAttribute(name, value);
}

CRect SSkinScrollbar::PartRect(ScrollBarPart part, bool vertical, int state_index) const {
    if (!image_) return CRect();
    const int w = image_->Width() / parts_;
    const int h = image_->Height() / states_;
    // The thumb of a horizontal bar is column 2 + 4 = 6 with 8 parts; with 4 parts both directions
    // share column 2.
    const int column = static_cast<int>(part) + (!vertical && parts_ == 8 ? 4 : 0);
    return CRect(column * w, state_index * h, (column + 1) * w, (state_index + 1) * h);
}

CSize SSkinScrollbar::GetSkinSize() const {
    const CRect part = PartRect(ScrollBarPart::kRail, true, 0);
    return CSize(static_cast<LONG>(std::lround(part.Width() * scale_ / 100.0)),
                 static_cast<LONG>(std::lround(part.Height() * scale_ / 100.0)));
}

void SSkinScrollbar::DrawPart(SRenderTarget& rt, const CRect& rect, ScrollBarPart part, bool vertical, DWORD state,
                              BYTE alpha) const {
    if (!image_) return;
    const CRect source = PartRect(part, vertical, StateIndex(state, states_));
    // Thumb and rail vary in length, so their corners are kept; the arrows are drawn as plain
    // bitmaps.
    if (part == ScrollBarPart::kThumb || part == ScrollBarPart::kRail) {
        rt.DrawBitmap9Patch(rect, *image_, source, margins_, scale_, alpha);
    } else {
        rt.DrawBitmap(rect, *image_, source, alpha);
    }
}

void SSkinScrollbar::OnDraw(SRenderTarget& rt, const CRect& rect, DWORD state, BYTE alpha) const {
    // A square rectangle counts as vertical.
    DrawPart(rt, rect, ScrollBarPart::kRail, rect.Height() >= rect.Width(), state, alpha);
}

std::unique_ptr<ISkinObj> SSkinScrollbar::Scaled(int scale) const {
    auto copy = std::make_unique<SSkinScrollbar>();
    CopyListTo(*copy, scale);
    copy->parts_ = parts_;
    copy->margins_ = margins_;
    return copy;
}

}  // namespace SOUI
