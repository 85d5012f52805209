#pragma once
// "shadow": a soft shadow filling the border band of the rectangle it is drawn in ("size" in
// dp, "color", "cornerSize"), for the padding around translucent hosts.

#include "platform/soui/skin.h"

namespace SOUI {

class SSkinShadow final : public ISkinObj {
public:
    static constexpr const wchar_t* kClassName = L"shadow";
    const wchar_t* GetObjectClass() const override { return kClassName; }
    std::unique_ptr<ISkinObj> Scaled(int scale) const override;

protected:
    HRESULT OnAttribute(std::wstring_view name, std::wstring_view value) override;
    void OnDraw(SRenderTarget& rt, const CRect& rect, DWORD state, BYTE alpha) const override;

private:
    COLORREF colour_ = RGBA(0, 0, 0, 0x40);
    int size_ = 7;
    int corner_ = 4;
};

}  // namespace SOUI
