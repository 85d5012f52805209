/*
 * Draws a combo box's closed face and places its pop-up. OnAttribute fills the members; the
 * drawing and placing methods read them later and turn lengths into pixels at each use. IconSkin
 * feeds IconRect, whose width GetTextRect uses to move the text aside, and DrawContent paints icon
 * and text into those two places. GetDropDownRect finds the side the pop-up opens on and leaves
 * the arithmetic to AdjustDropDownRect.
 */
#include "ui/controls/combo_box_ex.h"

#include <algorithm>
#include <memory>
#include <utility>

#include "platform/soui/application.h"
#include "platform/soui/attribute_text.h"
#include "platform/soui/control_attributes.h"
#include "platform/soui/render_target.h"
#include "platform/soui/text_format.h"
#include "platform/win32/window.h"
#include "ui/controls/drop_down_wnd_ex.h"
#include "ui/controls/list_box_ex.h"
#include "ui/helpers/text_helpers.h"

namespace SOUI {

SComboBoxEx::SComboBoxEx() {
    AttachList(std::make_unique<SListBoxEx>());
    SetAttribute(L"canWheel", L"0", true);
    SetAttribute(L"dropHeight", L"0", true);  // as high as the list
}

bool SComboBoxEx::IsClass(std::wstring_view class_name) const {
    return EqualsNoCase(class_name, kClassName) || SComboBase::IsClass(class_name);
}

std::wstring SComboBoxEx::DefaultListClass() const { return SListBoxEx::kClassName; }

HRESULT SComboBoxEx::OnAttribute(std::wstring_view name, std::wstring_view value, bool loading) {
    struct Length {
        const wchar_t* name;
        SLayoutSize SComboBoxEx::*member;
        bool redraw;
    };
    static constexpr Length kLengths[] = {
        {L"dropDwonOffsetX", &SComboBoxEx::offset_x_, true},   {L"dropDwonOffsetY", &SComboBoxEx::offset_y_, true},
        {L"dropDwonMinWidth", &SComboBoxEx::min_width_, true}, {L"dropDwonMaxWidth", &SComboBoxEx::max_width_, true},
        {L"x-offset", &SComboBoxEx::text_offset_x_, false},    {L"y-offset", &SComboBoxEx::text_offset_y_, false},
        {L"spacing", &SComboBoxEx::spacing_, false},
    };
    for (const Length& length : kLengths) {
        if (!EqualsNoCase(name, length.name)) continue;
        const HRESULT hr = ReadLength(this->*length.member, value);
        // The || binds tighter than the ?:, so a failure or a length marked redraw returns
        // ReadLength's own result, while a successful x-offset, y-offset or spacing returns
        // S_FALSE.
        return FAILED(hr) || length.redraw ? hr : S_FALSE;
    }
    if (EqualsNoCase(name, L"dropDwonWrapContent")) {
        wrap_content_ = ParseBool(value);
        return S_OK;
    }
    if (EqualsNoCase(name, L"cusToolTip")) {
        custom_tooltips_ = ParseBool(value);
        return S_OK;
    }
    if (EqualsNoCase(name, L"dottedMode")) {
        // The value is compared with its case; anything but "middle" goes back to shortening at
        // the end.
        middle_ellipsis_ = value == L"middle";
        return S_OK;
    }
    if (EqualsNoCase(name, L"placeholderText")) {
        placeholder_ = SApplication::Get().ResolveValue(std::wstring(value));
        return S_OK;
    }
    if (EqualsNoCase(name, L"placeholderColorText")) {
        if (value.empty()) return E_INVALIDARG;
        const HRESULT hr = ReadColour(placeholder_colour_, value);
        return FAILED(hr) ? hr : S_FALSE;
    }
    return SComboBase::OnAttribute(name, value, loading);
}

CRect SComboBoxEx::AdjustDropDownRect(CRect rect, bool above) const {
    const auto set_width = [&rect](int width) { rect.right = rect.left + width; };
    if (wrap_content_) {
        const int wanted = GetListBox()->GetDesiredSize(-1, -1).cx;
        if (rect.Width() < wanted) set_width(wanted);
    }
    const int min_width = LengthToPixels(min_width_), max_width = LengthToPixels(max_width_);
    if (min_width > 0 && rect.Width() < min_width) set_width(min_width);
    // The maximum comes last and so wins over the list's wish and the minimum: with limits 100 and
    // 238, a wish of 260 ends at 238. A limit of zero or less is ignored.
    if (max_width > 0 && rect.Width() > max_width) set_width(max_width);
    const int dx = LengthToPixels(offset_x_), dy = LengthToPixels(offset_y_);
    // The sign follows the side, so a positive offset moves the pop-up away from the combo both
    // below and above it.
    rect.OffsetRect(dx, above ? -dy : dy);
    return rect;
}

CRect SComboBoxEx::GetDropDownRect() {
    const CRect rect = SComboBase::GetDropDownRect();
    // The kit's rectangle is in screen coordinates, so the combo's top edge is converted before
    // the two are compared; a pop-up that starts higher than the combo opens above it.
    POINT top{0, GetWindowRect().top};
    ClientToScreen(GetContainer()->GetHwnd(), &top);
    return AdjustDropDownRect(rect, rect.top < top.y);
}

ISkinObj* SComboBoxEx::IconSkin() const {
    const auto* list = dynamic_cast<const SListBoxEx*>(GetListBox());
    // Null also for a list of another class; IconRect is then empty and the text is not moved.
    return list ? list->GetIconSkin() : nullptr;
}

CRect SComboBoxEx::IconRect() const {
    ISkinObj* icons = IconSkin();
    if (!icons) return CRect();
    const CRect client = GetClientRect();
    const CSize size = icons->GetSkinSize();
    // Centres the icon: 16 pixels in a client 24 high start 4 below its top.
    const int top = client.top + (client.Height() - size.cy) / 2;
    return CRect(client.left, top, client.left + size.cx, top + size.cy);
}

CRect SComboBoxEx::GetTextRect() const {
    CRect text = SComboBase::GetTextRect();
    // The icon's width is taken off whenever the list has an icon skin, even for an item without
    // an icon or for the placeholder, so the text does not jump between selections.
    text.left += IconRect().Width() + LengthToPixels(text_offset_x_);
    text.top += LengthToPixels(text_offset_y_);
    text.right -= LengthToPixels(spacing_);
    return text;
}

void SComboBoxEx::OnListSelChangedByUser(int old_sel, int new_sel) {
    EventCBSelChanging changing(this, old_sel, new_sel);
    FireEvent(changing);
}

std::unique_ptr<SDropDownWnd> SComboBoxEx::CreateDropDownWnd() {
    if (!custom_tooltips_) return SComboBase::CreateDropDownWnd();
    return std::make_unique<SDropDownWndEx_ComboBox>(*this);
}

void SComboBoxEx::DrawShownText(SRenderTarget& rt, const std::wstring& text, COLORREF colour) {
    rt.SelectFont(GetFont(), GetScale());
    const CRect rect = GetTextRect();
    const std::wstring shown = middle_ellipsis_ ? ElideTextMiddle(text, this, rect) : ElideTextEnd(this, text, rect);
    // Only the centre and right bits of the control's format pass through. DT_VCENTER works only
    // together with DT_SINGLELINE, so both are set here.
    rt.DrawText(shown, rect, (GetTextFormat() & (DT_CENTER | DT_RIGHT)) | DT_SINGLELINE | DT_VCENTER, colour);
}

void SComboBoxEx::DrawContent(SRenderTarget& rt) {
    const int sel = GetCurSel();
    if (sel < 0) {
        if (!placeholder_.empty()) DrawShownText(rt, placeholder_, placeholder_colour_);
        return;
    }
    if (ISkinObj* icons = IconSkin(); icons && GetListBox()->GetIcon(sel) >= 0)
        icons->Draw(rt, IconRect(), static_cast<DWORD>(GetListBox()->GetIcon(sel)));
    DrawShownText(rt, GetLBText(sel), GetTextColor());
}

}  // namespace SOUI
