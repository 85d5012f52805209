#pragma once
// SListBoxEx ("listboxEx"): the drop-down list of the viewer's combo boxes: a kit list box with
// an image kind per list, padding around the items, a hover text colour, an ellipsis mode and a
// desired size that fits its widest item.
//   imageType       "icon" (default: "iconSkin" by the item's icon index), "check", "radio"
//                   (their skins, in the item skin's state when there is an item skin) or
//                   "autoIcon" (exact case)
//   checkSkin, radioSkin
//   iconSize        "w,h" for the items' own icons; itemPadding "l,t,r,b" inside each item
//   interval        items after the first are drawn this much lower
//   dottedMode      "middle" shortens texts in the middle, anything else at the end
//   colorHoverText  the hot-tracked item's text colour
// The items are clipped to the padding with the corners of "round". The item under the pointer
// shows its text as a tip.

#include <string>

#include "platform/soui/list_box.h"

namespace SOUI {

class SListBoxEx : public SListBox {
public:
    static constexpr const wchar_t* kClassName = L"listboxEx";
    enum class ImageType { kIcon, kCheck, kRadio, kAutoIcon };

    const wchar_t* GetObjectClass() const override { return kClassName; }
    bool IsClass(std::wstring_view class_name) const override;
    ImageType GetImageType() const { return image_type_; }
    const RECT& GetItemPadding() const { return padding_; }
    CSize GetIconSize() const { return icon_size_; }
    // The kit list's "iconSkin", or null.
    ISkinObj* GetIconSkin() const { return icon_skin_.Get(GetScale()); }
    // An item's text as shown in `rect`: shortened in the middle with "dottedMode" "middle".
    std::wstring ShownItemText(int index, const CRect& rect) const override;
    // Over an item its whole text, for as long as the pointer stays on that item.
    bool OnUpdateToolTip(CPoint point, SwndToolTipInfo& info) const override;

protected:
    HRESULT OnAttribute(std::wstring_view name, std::wstring_view value, bool loading) override;
    // As wide as the widest item's text (measured, not counted) with its image and padding.
    CSize GetContentSize(int width_hint) override;
    // Inside the padding, with the window's rounded corners.
    void DrawItems(SRenderTarget& rt) override;
    void DrawItem(SRenderTarget& rt, const CRect& rect, int index) override;
    int DrawItemImage(SRenderTarget& rt, const CRect& rect, int index, DWORD state) override;
    COLORREF ItemTextColour(int index, DWORD state) const override;

private:
    int ImageWidth() const;
    // The skin of the image kind; null for the items' own icons.
    ISkinObj* ImageSkin() const;
    int Pixels(const SLayoutSize& size) const { return size.IsSpecified() ? LengthToPixels(size) : 0; }
    int DpToPixels(long dp) const { return LengthToPixels(SLayoutSize{static_cast<float>(dp)}); }

    ImageType image_type_ = ImageType::kIcon;
    SkinRef check_skin_;
    SkinRef radio_skin_;
    SkinRef icon_skin_;  // the kit list's "iconSkin", for the image width
    RECT padding_{};     // layout units
    SLayoutSize interval_{0.0f};
    CSize icon_size_;  // layout units
    SLayoutSize icon_x_{SLayoutSize::kWrap};
    SLayoutSize text_x_{SLayoutSize::kWrap};
    bool middle_ellipsis_ = false;
    COLORREF hover_text_ = CR_INVALID;
};

}  // namespace SOUI
