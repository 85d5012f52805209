#pragma once
// SHeaderCtrlEx ("header2"): the column titles of the viewer's lists. Over the kit's header it
// reads each title's padding from the layout, shares the header's width out over the columns
// by their layout widths taken as weights ("matchParent" 1, which also fixes the widths), draws
// a divider skin between columns, and never shows a resize cursor.
//   items          <item width="402" itemPadding="24,0,0,0" userData="1">名称</item>; a width
//                  is a number of pixels whatever its unit
//   matchParent    1: widths follow the header's width in proportion to the layout widths
//   dividerSkin    drawn in a 1-pixel column left of every column but the first
//   dividerRight   also after the last column

#include <vector>

#include "platform/soui/header_ctrl.h"

namespace SOUI {

class SHeaderCtrlEx : public SHeaderCtrl {
public:
    static constexpr const wchar_t* kClassName = L"header2";
    const wchar_t* GetObjectClass() const override { return kClassName; }
    bool IsClass(std::wstring_view class_name) const override;
    const wchar_t* GetCursorName(CPoint point) const override { return SWindow::GetCursorName(point); }

    // Shares `width` out by the weights: from the last column back each weighted column takes
    // its rounded-down share, and the first weighted one the rest. All weights 0 change nothing.
    static std::vector<int> Distribute(const std::vector<int>& weights, const std::vector<int>& widths, int width);

protected:
    HRESULT OnAttribute(std::wstring_view name, std::wstring_view value, bool loading) override;
    bool TakeChildNode(pugi::xml_node node) override;
    void OnMoved() override;
    void DrawItem(SRenderTarget& rt, const CRect& rect, const SHDITEM& item) override;
    CRect ItemTextRect(const CRect& rect, const SHDITEM& item) const override;

private:
    // By column order.
    std::vector<int> weights_;
    std::vector<RECT> paddings_;
    bool match_parent_ = false;
    bool divider_right_ = false;
    SkinRef divider_skin_;
};

}  // namespace SOUI
