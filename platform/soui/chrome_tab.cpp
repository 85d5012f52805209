#include "platform/soui/chrome_tab.h"

#include "platform/soui/attribute_text.h"
#include "platform/soui/control_palette.h"

namespace SOUI {

namespace {

constexpr COLORREF kTabFace = RGBA(0xE9, 0xEC, 0xF1, 0xFF);
constexpr COLORREF kTabHover = RGBA(0xF2, 0xF4, 0xF7, 0xFF);

}  // namespace

SChromeTab::SChromeTab() {
    SetAttribute(L"valign", L"middle", true);
    SetAttribute(L"dotted", L"1", true);
    // the right padding holds the close button (16 wide, 6 from the edge) and 2 before it
    SetAttribute(L"padding", L"12,0,24,0", true);
}

bool SChromeTab::IsClass(std::wstring_view class_name) const {
    return EqualsNoCase(class_name, kClassName) || SWindow::IsClass(class_name);
}

void SChromeTab::OnEraseBkgnd(SRenderTarget& rt) {
    if (GetBkgndSkin() || GetBkgndColor() != CR_INVALID) {
        SWindow::OnEraseBkgnd(rt);
        return;
    }
    const DWORD state = GetState();
    const COLORREF face =
        (state & WndState_Check) ? palette::kWhite : ((state & WndState_Hover) ? kTabHover : kTabFace);
    const CRect r = GetClientRect();
    const int radius = LengthToPixels(SLayoutSize{6.0f});
    // Rounded at the top only: the bottom corners run on below the strip's clip.
    rt.FillRoundRect(CRect(r.left, r.top, r.right, r.bottom + radius), CSize(radius, radius), face);
    if (!(state & WndState_Check)) {
        const int x = r.right - 1;
        rt.DrawLine(CPoint(x, r.top + r.Height() / 4), CPoint(x, r.bottom - r.Height() / 4), palette::kBorder);
    }
}

}  // namespace SOUI
