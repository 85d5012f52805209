/*
 * Draws one image out of a skin, chosen by index. Attributes only store the choices; the skin is
 * looked up at the element's current scale whenever it is measured or painted. Painting cuts the
 * indexed image out of an image list, or lets other skins draw themselves.
 */
#include "platform/soui/image_wnd.h"

#include "platform/soui/attribute_text.h"
#include "platform/soui/picture_fit.h"
#include "platform/soui/skin_image_list.h"

namespace SOUI {

bool SImageWnd::IsClass(std::wstring_view class_name) const {
    return EqualsNoCase(class_name, kClassName) || SWindow::IsClass(class_name);
}

HRESULT SImageWnd::OnAttribute(std::wstring_view name, std::wstring_view value, bool loading) {
    if (EqualsNoCase(name, L"skin")) return skin_.Set(value);
    if (EqualsNoCase(name, L"iconIndex")) {
        const auto index = ParseInteger(value);
        // Only negative numbers are refused here. The upper end depends on the skin, which can be
        // set later, so OnPaint checks it.
        if (!index || *index < 0) return E_INVALIDARG;
        icon_index_ = static_cast<int>(*index);
        return S_OK;
    }
    if (EqualsNoCase(name, L"tile")) {
        tile_ = ParseBool(value);
        return S_OK;
    }
    if (EqualsNoCase(name, L"keepAspect")) {
        keep_aspect_ = ParseBool(value);
        return S_OK;
    }
    return SWindow::OnAttribute(name, value, loading);
}

bool SImageWnd::SetSkin(std::wstring_view name) { return SetAttribute(L"skin", name) == S_OK; }

// Goes through the attribute, so a negative index is refused and the old one stays.
void SImageWnd::SetIcon(int index) { SetAttribute(L"iconIndex", std::to_wstring(index)); }

CSize SImageWnd::GetContentSize(int) {
    const ISkinObj* skin = GetSkin();
    return skin ? skin->GetSkinSize() : CSize();
}

// The "skin" attribute names the picture, so the background is the colour alone.
void SImageWnd::OnEraseBkgnd(SRenderTarget& rt) {
    if (GetBkgndColor() != CR_INVALID) rt.FillSolidRect(GetWindowRect(), GetBkgndColor());
}

CRect SImageWnd::PlacePicture(const CRect& box, CSize size) const {
    // The last argument lets small pictures grow: 4×2 in a 40×40 box becomes 40×20, starting 10
    // down.
    return keep_aspect_ ? FitCentered(box, size, true) : box;
}

void SImageWnd::OnPaint(SRenderTarget& rt) {
    ISkinObj* skin = GetSkin();
    if (!skin || icon_index_ >= skin->GetStates()) return;
    const CRect box = GetContentRect();
    const auto* list = dynamic_cast<const SSkinImgList*>(skin);
    // A list without its picture takes this way too, so the code below can rely on an image.
    if (!list || !list->GetImage()) {
        // Skins without separate images draw their state for the index.
        skin->Draw(rt, PlacePicture(box, skin->GetSkinSize()), GetState(), 255, GetColorize());
        return;
    }
    // For two 4×2 images side by side, index 1 gives the columns 4 to 8. Its size, not the whole
    // picture's, sets the proportions.
    const CRect source = list->SourceRect(icon_index_);
    const CRect dest = PlacePicture(box, source.Size());
    rt.DrawBitmap(dest, *list->GetImage(), source, 255, tile_ ? ExpandMode::kTile : ExpandMode::kStretch);
}

}  // namespace SOUI
