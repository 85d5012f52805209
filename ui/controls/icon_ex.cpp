/*
 * Loads an icon by name at a size that follows the window's scale, and paints it centred in the
 * control. The attribute and a scale change both go through LoadNamedIcon, which sets the pixel
 * size that OnPaint fits to the client area. An icon handed in from outside clears the stored
 * name, and the empty name is what turns reloading off.
 */
#include "ui/controls/icon_ex.h"

#include <algorithm>

#include "platform/soui/application.h"
#include "platform/soui/attribute_text.h"
#include "platform/soui/render_target.h"
#include "ui/helpers/window_helpers.h"

namespace SOUI {

bool SCtrlIConEx::IsClass(std::wstring_view class_name) const {
    return EqualsNoCase(class_name, kClassName) || SIconWnd::IsClass(class_name);
}

HRESULT SCtrlIConEx::OnAttribute(std::wstring_view name, std::wstring_view value, bool loading) {
    if (!EqualsNoCase(name, L"src2")) return SIconWnd::OnAttribute(name, value, loading);
    // "NAME:24" splits into the name and 24. Without a colon the whole value is the name, and size
    // 0 lets LoadNamedIcon take the size from the image.
    const std::size_t colon = value.find(L':');
    icon_name_ = std::wstring(value.substr(0, colon));
    size_ = colon == std::wstring_view::npos ? 0 : static_cast<int>(ParseInteger(value.substr(colon + 1)).value_or(0));
    LoadNamedIcon(GetScale());
    return S_FALSE;
}

void SCtrlIConEx::LoadNamedIcon(int scale) {
    std::shared_ptr<SBitmap> icon = SApplication::Get().LoadImage(L"ICON:" + icon_name_);
    // An image 48 pixels wide loaded at 150 % gives 48 * 100 / 150 = 32 layout units. The result
    // is kept, so later scales start from it and not from the image.
    if (icon && size_ <= 0) size_ = std::max(1, icon->Width() * 100 / std::max(1, scale));
    const int pixels = ScaleByPercent(size_, scale);
    icon_pixels_ = icon ? CSize(pixels, pixels) : CSize();
    // Calls the base directly, because this class's own SetIcon would clear the name just loaded.
    SIconWnd::SetIcon(std::move(icon));
}

void SCtrlIConEx::SetIcon(std::shared_ptr<SBitmap> icon) {
    // Setting the icon already held keeps its name, so it goes on following the scale.
    if (icon == GetIcon()) return;
    icon_name_.clear();
    icon_pixels_ = icon ? icon->Size() : CSize();
    SIconWnd::SetIcon(std::move(icon));
}

void SCtrlIConEx::OnScaleChanged(int scale) {
    if (!icon_name_.empty()) LoadNamedIcon(scale);
    SIconWnd::OnScaleChanged(scale);
}

void SCtrlIConEx::OnPaint(SRenderTarget& rt) {
    const std::shared_ptr<SBitmap>& icon = GetIcon();
    if (!icon) return;
    const CRect client = GetClientRect();
    CRect box = client;
    const int bw = icon_pixels_.cx, bh = icon_pixels_.cy;
    if (bw > 0 && bh > 0) {
        int w = std::min<int>(bw, client.Width()), h = std::min<int>(bh, client.Height());
        const float ratio = static_cast<float>(bw) / static_cast<float>(bh);
        // The longer side is kept and the other follows from the ratio: 48 × 32 in a 24 × 24
        // client gives w = 24 and h = 24 / 1.5 = 16.
        if (bw < bh)
            w = static_cast<int>(static_cast<float>(h) * ratio);
        else
            h = static_cast<int>(static_cast<float>(w) / ratio);
        const int left = client.left + (client.Width() - w) / 2, top = client.top + (client.Height() - h) / 2;
        box = CRect(left, top, left + w, top + h);
    }
    rt.DrawBitmap(box, *icon, CRect(0, 0, icon->Width(), icon->Height()));
}

}  // namespace SOUI
