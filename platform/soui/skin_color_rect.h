#pragma once
// "colorrect": a rectangle filled with one colour per state ("normal", "hover", "pushdown",
// "disable"), with rounded corners ("cornerSize", in dp) and an optional one-pixel border.

#include "platform/soui/skin.h"

namespace SOUI {

class SSkinColorRect final : public ISkinObj {
public:
    static constexpr const wchar_t* kClassName = L"colorrect";
    const wchar_t* GetObjectClass() const override { return kClassName; }
    int GetStates() const override { return 4; }
    std::unique_ptr<ISkinObj> Scaled(int scale) const override;

protected:
    HRESULT OnAttribute(std::wstring_view name, std::wstring_view value) override;
    void OnDraw(SRenderTarget& rt, const CRect& rect, DWORD state, BYTE alpha) const override;

private:
    // normal, hover, pushed, disabled; CR_INVALID falls back to normal.
    COLORREF colours_[4] = {CR_INVALID, CR_INVALID, CR_INVALID, CR_INVALID};
    COLORREF border_ = CR_INVALID;
    CSize corner_;
};

}  // namespace SOUI
