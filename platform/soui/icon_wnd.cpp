/*
 * Holds a shared bitmap, set from the "src" attribute or directly, and draws it centred in the
 * content rectangle. Layout and painting both take the icon's size from one scaled measure, so
 * what is asked for is what gets drawn when there is room.
 */
#include "platform/soui/icon_wnd.h"

#include <cmath>

#include "platform/soui/application.h"
#include "platform/soui/attribute_text.h"
#include "platform/soui/picture_fit.h"
#include "platform/soui/res_id.h"

namespace SOUI {

bool SIconWnd::IsClass(std::wstring_view class_name) const {
    return EqualsNoCase(class_name, kClassName) || SWindow::IsClass(class_name);
}

HRESULT SIconWnd::OnAttribute(std::wstring_view name, std::wstring_view value, bool loading) {
    if (!EqualsNoCase(name, L"src")) return SWindow::OnAttribute(name, value, loading);
    const std::wstring src = Trim(value);
    if (src.empty()) {
        icon_.reset();
        return S_OK;
    }
    ResourceId id;
    // A name alone, such as "logo", is looked up as "ICON:logo".
    if (SplitResourceId(src, id.type, id.name) == 1) id.type = L"ICON";
    auto icon = SApplication::Get().LoadImage(id.type + L":" + id.name);
    // A failed load returns before the assignment, so the previous icon stays.
    if (!icon) return E_INVALIDARG;
    icon_ = std::move(icon);
    return S_OK;
}

void SIconWnd::SetIcon(std::shared_ptr<SBitmap> icon) {
    // Setting the same bitmap again costs no layout or repaint.
    if (icon == icon_) return;
    icon_ = std::move(icon);
    RequestRelayout();
    Invalidate();
}

CSize SIconWnd::IconSize() const {
    if (!icon_) return CSize();
    const int scale = GetScale();
    // Rounds to the nearest pixel: 15 at 150 percent is 22.5 and becomes 23.
    return CSize(static_cast<LONG>(std::lround(icon_->Width() * scale / 100.0)),
                 static_cast<LONG>(std::lround(icon_->Height() * scale / 100.0)));
}

CSize SIconWnd::GetContentSize(int) { return IconSize(); }

void SIconWnd::OnPaint(SRenderTarget& rt) {
    if (!icon_ || icon_->Width() <= 0 || icon_->Height() <= 0) return;
    rt.DrawBitmap(FitCentered(GetContentRect(), IconSize(), false), *icon_,
                  CRect(0, 0, icon_->Width(), icon_->Height()));
}

}  // namespace SOUI
