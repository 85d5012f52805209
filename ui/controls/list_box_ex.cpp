/*
 * Extends the kit list box with check, radio or reserved-space images, padding inside items, a
 * hover text colour, a middle ellipsis and item tips. OnAttribute fills the fields; lengths stay
 * in layout units and become pixels at each use, in measuring and in drawing. When painting,
 * DrawItems sets the clip, DrawItem moves and shrinks an item's rectangle, and DrawItemImage
 * returns where the text begins. Hit-testing and tips use the unshifted item places, so a change
 * to the drawing offsets does not move them.
 */
#include "ui/controls/list_box_ex.h"

#include <algorithm>

#include "platform/soui/attribute_text.h"
#include "platform/soui/control_attributes.h"
#include "platform/soui/render_target.h"
#include "ui/helpers/text_helpers.h"

namespace SOUI {
namespace {

// Exactly `count` integers separated by commas.
std::optional<std::vector<int>> ReadInts(std::wstring_view value, std::size_t count) {
    const std::vector<std::wstring> parts = SplitList(value, L',');
    if (parts.size() != count) return std::nullopt;
    std::vector<int> numbers;
    // One bad part fails the whole list, so a caller never stores half of it. A bare number counts
    // as dp and its fraction is cut toward zero: "4.7" gives 4.
    for (const auto& part : parts) {
        const auto size = SLayoutSize::Parse(Trim(part), SizeUnit::kDp);
        if (!size) return std::nullopt;
        numbers.push_back(static_cast<int>(size->value));
    }
    return numbers;
}

}  // namespace

bool SListBoxEx::IsClass(std::wstring_view class_name) const {
    return EqualsNoCase(class_name, kClassName) || SListBox::IsClass(class_name);
}

HRESULT SListBoxEx::OnAttribute(std::wstring_view name, std::wstring_view value, bool loading) {
    if (EqualsNoCase(name, L"imageType")) {
        // The value must match in exact case, unlike the attribute name. Other texts fall back to
        // kIcon instead of failing.
        image_type_ = value == L"check"      ? ImageType::kCheck
                      : value == L"radio"    ? ImageType::kRadio
                      : value == L"autoIcon" ? ImageType::kAutoIcon
                                             : ImageType::kIcon;
        return S_OK;
    }
    if (EqualsNoCase(name, L"checkSkin")) return check_skin_.Set(value);
    if (EqualsNoCase(name, L"radioSkin")) return radio_skin_.Set(value);
    if (EqualsNoCase(name, L"iconSize")) {
        const auto size = ReadInts(value, 2);
        if (!size) return E_INVALIDARG;
        icon_size_ = CSize((*size)[0], (*size)[1]);
        return S_OK;
    }
    if (EqualsNoCase(name, L"itemPadding")) {
        const auto sides = ReadInts(value, 4);
        if (!sides) return E_INVALIDARG;
        padding_ = RECT{(*sides)[0], (*sides)[1], (*sides)[2], (*sides)[3]};
        return S_OK;
    }
    if (EqualsNoCase(name, L"interval")) return ReadLength(interval_, value);
    if (EqualsNoCase(name, L"dottedMode")) {
        middle_ellipsis_ = value == L"middle";
        return S_OK;
    }
    if (EqualsNoCase(name, L"colorHoverText")) return value.empty() ? E_INVALIDARG : ReadColour(hover_text_, value);
    // Kept here as well for the desired size; the kit list draws with them.
    if (EqualsNoCase(name, L"iconSkin")) icon_skin_.Set(value);
    // Like iconSkin above, these go on to the base, whose answer is returned; the result of the
    // local read is dropped.
    if (EqualsNoCase(name, L"icon-x")) ReadLength(icon_x_, value);
    if (EqualsNoCase(name, L"text-x")) ReadLength(text_x_, value);
    return SListBox::OnAttribute(name, value, loading);
}

// The skin is looked up at the current scale on every call, so callers should not keep the
// pointer. They must also expect null, which kAutoIcon gives.
ISkinObj* SListBoxEx::ImageSkin() const {
    switch (image_type_) {
        case ImageType::kCheck: return check_skin_.Get(GetScale());
        case ImageType::kRadio: return radio_skin_.Get(GetScale());
        case ImageType::kIcon: return icon_skin_.Get(GetScale());
        case ImageType::kAutoIcon: break;
    }
    return nullptr;
}

int SListBoxEx::ImageWidth() const {
    if (image_type_ == ImageType::kAutoIcon) return DpToPixels(icon_size_.cx);
    ISkinObj* picture = ImageSkin();
    return picture ? picture->GetSkinSize().cx : 0;
}

// The width hint is ignored. Unset offsets count as 0 and negative ones are raised to 0, so they
// cannot make the list narrower than its image and text. An empty list has no interval, hence the
// lower bound on count - 1.
CSize SListBoxEx::GetContentSize(int) {
    int widest = 0;
    for (int i = 0; i < GetCount(); ++i) widest = std::max<int>(widest, MeasureWindowText(this, GetText(i)).cx);
    const int width = ImageWidth() + std::max(0, Pixels(icon_x_)) + std::max(0, Pixels(text_x_)) + widest;
    const int count = GetCount();
    const int height = DpToPixels(padding_.top) + DpToPixels(padding_.bottom) + count * GetItemHeight() +
                       std::max(0, count - 1) * Pixels(interval_);
    return CSize(width, height);
}

// The push and the pop must stay paired around the base call, or the clip would leak into whatever
// is painted next.
void SListBoxEx::DrawItems(SRenderTarget& rt) {
    rt.PushClipRoundRect(GetContentRect(), GetRoundRadius());
    SListBox::DrawItems(rt);
    rt.PopClip();
}

// Works on a copy of the place. With interval 6 and padding 4,2,4,2 at scale 1, item 1 at
// (0,24)-(200,48) moves to (0,30)-(200,54) and shrinks to (4,32)-(196,52).
void SListBoxEx::DrawItem(SRenderTarget& rt, const CRect& rect, int index) {
    CRect item = rect;
    if (index > 0) item.OffsetRect(0, Pixels(interval_));
    item.DeflateRect(RECT{DpToPixels(padding_.left), DpToPixels(padding_.top), DpToPixels(padding_.right),
                          DpToPixels(padding_.bottom)});
    SListBox::DrawItem(rt, item, index);
}

int SListBoxEx::DrawItemImage(SRenderTarget& rt, const CRect& rect, int index, DWORD state) {
    if (image_type_ == ImageType::kIcon) return SListBox::DrawItemImage(rt, rect, index, state);
    // No operation of this program gives items icons of their own: only their room is kept.
    if (image_type_ == ImageType::kAutoIcon) return rect.left + ImageWidth() + TextOffsetX();
    ISkinObj* skin = ImageSkin();
    // An item with a negative icon index gets no mark and no room for one, so its text starts
    // further left than that of marked items.
    if (!skin || GetIcon(index) < 0) return rect.left + TextOffsetX();
    const CRect image = ImageRect(rect, skin->GetSkinSize());
    // Without an item skin the marks keep their first state; the item's background shows the
    // selection.
    skin->Draw(rt, image, HasItemSkin() ? state : WndState_Normal);
    return image.right + TextOffsetX();
}

// This is an equality test, not a bit test: an item that is hovered and also in another state
// keeps the base colour.
COLORREF SListBoxEx::ItemTextColour(int index, DWORD state) const {
    if (state == WndState_Hover && hover_text_ != CR_INVALID) return hover_text_;
    return SListBox::ItemTextColour(index, state);
}

std::wstring SListBoxEx::ShownItemText(int index, const CRect& rect) const {
    return middle_ellipsis_ ? ElideTextMiddle(GetText(index), this, rect) : SListBox::ShownItemText(index, rect);
}

// The item's index serves as the tip's id, so moving within one item keeps the same tip. The
// rectangle is cut to the view, so a partly scrolled-out item answers only for its visible part.
bool SListBoxEx::OnUpdateToolTip(CPoint point, SwndToolTipInfo& info) const {
    const int item = HitTest(point);
    if (item < 0) return SListBox::OnUpdateToolTip(point, info);
    info = SwndToolTipInfo{static_cast<DWORD>(item), GetItemRect(item).Intersect(GetViewRect()), GetText(item)};
    return true;
}

}  // namespace SOUI
