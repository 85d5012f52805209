#pragma once
// "scrollbar": the pictures of a scroll bar in one image. Columns hold the parts (line up, line
// down, thumb, rail) of a vertical bar, then, with "parts" 8, those of a horizontal bar; rows
// hold the states (normal, hover, pushed, disabled). Thumb and rail are nine-grids with
// "margin"; as a plain skin it draws the rail.

#include "platform/soui/skin_image_list.h"

namespace SOUI {

enum class ScrollBarPart { kLineUp = 0, kLineDown = 1, kThumb = 2, kRail = 3 };

class SSkinScrollbar final : public SSkinImgList {
public:
    static constexpr const wchar_t* kClassName = L"scrollbar";
    SSkinScrollbar() { states_ = 4; }
    const wchar_t* GetObjectClass() const override { return kClassName; }
    int GetStates() const override { return states_; }
    CSize GetSkinSize() const override;
    std::unique_ptr<ISkinObj> Scaled(int scale) const override;

    void DrawPart(SRenderTarget& rt, const CRect& rect, ScrollBarPart part, bool vertical, DWORD state,
                  BYTE alpha = 255) const;

protected:
    HRESULT OnAttribute(std::wstring_view name, std::wstring_view value) override;
    void OnDraw(SRenderTarget& rt, const CRect& rect, DWORD state, BYTE alpha) const override;

private:
    CRect PartRect(ScrollBarPart part, bool vertical, int state_index) const;

    int parts_ = 4;
    RECT margins_{};
};

}  // namespace SOUI
