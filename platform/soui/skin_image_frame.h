#pragma once
// "imgframe": a nine-grid image list. "margin" (left,top,right,bottom, in picture pixels)
// marks the corners, which keep their size; edges stretch along and the middle fills.

#include "platform/soui/skin_image_list.h"

namespace SOUI {

class SSkinImgFrame final : public SSkinImgList {
public:
    static constexpr const wchar_t* kClassName = L"imgframe";
    const wchar_t* GetObjectClass() const override { return kClassName; }
    std::unique_ptr<ISkinObj> Scaled(int scale) const override;
    RECT GetMargins() const { return margins_; }

protected:
    HRESULT OnAttribute(std::wstring_view name, std::wstring_view value) override;
    void OnDraw(SRenderTarget& rt, const CRect& rect, DWORD state, BYTE alpha) const override;

private:
    RECT margins_{};
};

}  // namespace SOUI
