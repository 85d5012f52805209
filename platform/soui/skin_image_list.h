#pragma once
// "imglst": one picture holding the images of several states side by side (or stacked with
// "vertical"), drawn stretched, tiled ("tile") or at its natural size ("natural").

#include "platform/soui/skin.h"

namespace SOUI {

class SSkinImgList : public ISkinObj {
public:
    static constexpr const wchar_t* kClassName = L"imglst";
    const wchar_t* GetObjectClass() const override { return kClassName; }
    CSize GetSkinSize() const override;
    int GetStates() const override { return states_; }
    std::unique_ptr<ISkinObj> Scaled(int scale) const override;

    const std::shared_ptr<SBitmap>& GetImage() const { return image_; }
    void SetImage(std::shared_ptr<SBitmap> image) { image_ = std::move(image); }
    // The part of the picture that shows an image index.
    CRect SourceRect(int index) const;

protected:
    HRESULT OnAttribute(std::wstring_view name, std::wstring_view value) override;
    void OnDraw(SRenderTarget& rt, const CRect& rect, DWORD state, BYTE alpha) const override;
    void CopyListTo(SSkinImgList& other, int scale) const;

    std::shared_ptr<SBitmap> image_;
    int states_ = 1;
    bool vertical_ = false;
    ExpandMode mode_ = ExpandMode::kStretch;
};

}  // namespace SOUI
