/*
 * Cuts a picture into equal cells, one for each state, and draws the cell that StateIndex picks.
 * Attributes fill image_, states_, vertical_ and mode_; SourceRect turns an index into a cell,
 * which both OnDraw and GetSkinSize use. Derived skins reuse the attributes and CopyListTo.
 */
#include "platform/soui/skin_image_list.h"

#include <cmath>

#include "platform/soui/application.h"
#include "platform/soui/attribute_text.h"

namespace SOUI {

HRESULT SSkinImgList::OnAttribute(std::wstring_view name, std::wstring_view value) {
    if (EqualsNoCase(name, L"src")) {
        auto image = SApplication::Get().LoadImage(value);
        if (!image) return E_INVALIDARG;
        image_ = std::move(image);
        return S_OK;
    }
    if (EqualsNoCase(name, L"states")) {
        const auto v = ParseInteger(value);
        // SourceRect divides by the count, so it must never be 0.
        if (!v || *v < 1 || *v > 64) return E_INVALIDARG;
        states_ = static_cast<int>(*v);
        return S_OK;
    }
    if (EqualsNoCase(name, L"vertical")) {
        vertical_ = ParseBool(value);
        return S_OK;
    }
    if (EqualsNoCase(name, L"tile")) {
        mode_ = ParseBool(value) ? ExpandMode::kTile : ExpandMode::kStretch;
        return S_OK;
    }
    if (EqualsNoCase(name, L"natural")) {
        // "tile" and "natural" write the same field, so the last one read wins, and a false value
        // for either goes back to stretching.
        mode_ = ParseBool(value) ? ExpandMode::kNatural : ExpandMode::kStretch;
        return S_OK;
    }
    return S_FALSE;
}

CRect SSkinImgList::SourceRect(int index) const {
    if (!image_) return CRect();
    if (vertical_) {
        const int h = image_->Height() / states_;
        return CRect(0, index * h, image_->Width(), (index + 1) * h);
    }
    // Whole pixels only: a picture 100 wide with 3 states gives cells of 33, and the last column
    // is not drawn.
    const int w = image_->Width() / states_;
    return CRect(index * w, 0, (index + 1) * w, image_->Height());
}

CSize SSkinImgList::GetSkinSize() const {
    const CRect source = SourceRect(0);
    // A 30-pixel cell at scale 150 reports 45.
    return CSize(static_cast<LONG>(std::lround(source.Width() * scale_ / 100.0)),
                 static_cast<LONG>(std::lround(source.Height() * scale_ / 100.0)));
}

void SSkinImgList::OnDraw(SRenderTarget& rt, const CRect& rect, DWORD state, BYTE alpha) const {
    if (!image_) return;
    rt.DrawBitmap(rect, *image_, SourceRect(StateIndex(state, states_)), alpha, mode_);
}

void SSkinImgList::CopyListTo(SSkinImgList& other, int scale) const {
    CopyBaseTo(other, scale);
    // The scaled copy shares the bitmap; only the scale differs.
    other.image_ = image_;
    other.states_ = states_;
    other.vertical_ = vertical_;
    other.mode_ = mode_;
}

std::unique_ptr<ISkinObj> SSkinImgList::Scaled(int scale) const {
    auto copy = std::make_unique<SSkinImgList>();
    CopyListTo(*copy, scale);
    return copy;
}

}  // namespace SOUI
