/*
 * Draws one state's image from an image list as a nine-grid. The base class parses the picture
 * attributes and cuts out the state's rectangle; this class adds the margins.
 */
#include "platform/soui/skin_image_frame.h"

#include "platform/soui/attribute_text.h"

namespace SOUI {

HRESULT SSkinImgFrame::OnAttribute(std::wstring_view name, std::wstring_view value) {
    if (EqualsNoCase(name, L"margin")) {
        const auto sides = ParseSides(value);
        if (!sides || sides->left < 0 || sides->top < 0 || sides->right < 0 || sides->bottom < 0) return E_INVALIDARG;
        margins_ = *sides;
        return S_OK;
    }
    return SSkinImgList::OnAttribute(name, value);
}

void SSkinImgFrame::OnDraw(SRenderTarget& rt, const CRect& rect, DWORD state, BYTE alpha) const {
    if (!image_) return;
    rt.DrawBitmap9Patch(rect, *image_, SourceRect(StateIndex(state, states_)), margins_, scale_, alpha, mode_);
}

std::unique_ptr<ISkinObj> SSkinImgFrame::Scaled(int scale) const {
    auto copy = std::make_unique<SSkinImgFrame>();
    CopyListTo(*copy, scale);
    // Copied unscaled: the margins stay in picture pixels, and OnDraw passes scale_ along with
    // them.
    copy->margins_ = margins_;
    return copy;
}

}  // namespace SOUI
