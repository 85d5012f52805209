/*
 * Keeps a value within a range and paints it as a partly filled bar, with the percent on top if
 * wanted. Attributes store their numbers unclamped because they may arrive in any order, so
 * readers go through GetValue and Fraction, which apply the limits each time. SetRange and
 * SetValue store clamped values and repaint. OnPaint turns the fraction into a filled rectangle
 * and leaves the drawing to DrawBar, which derived elements can also call with a rectangle of
 * their own.
 */
#include "platform/soui/progress.h"

#include <algorithm>
#include <cmath>

#include "platform/soui/attribute_text.h"
#include "platform/soui/control_palette.h"
#include "platform/soui/text_format.h"

namespace SOUI {

namespace {

HRESULT SetInt(int& target, std::wstring_view value) {
    const auto v = ParseInteger(value);
    // Checked before the cast, so a number too large for an int is refused and the target keeps
    // its old value.
    if (!v || *v < INT32_MIN || *v > INT32_MAX) return E_INVALIDARG;
    target = static_cast<int>(*v);
    return S_OK;
}

}  // namespace

bool SProgress::IsClass(std::wstring_view class_name) const {
    return EqualsNoCase(class_name, kClassName) || SWindow::IsClass(class_name);
}

HRESULT SProgress::OnAttribute(std::wstring_view name, std::wstring_view value, bool loading) {
    HRESULT hr = S_FALSE;
    if (EqualsNoCase(name, L"min"))
        hr = SetInt(min_, value);
    else if (EqualsNoCase(name, L"max"))
        hr = SetInt(max_, value);
    else if (EqualsNoCase(name, L"value"))
        hr = SetInt(value_, value);
    else if (EqualsNoCase(name, L"vertical"))
        vertical_ = ParseBool(value), hr = S_OK;
    else if (EqualsNoCase(name, L"showPercent"))
        show_percent_ = ParseBool(value), hr = S_OK;
    else if (EqualsNoCase(name, L"bkgndSkin"))
        hr = bkgnd_skin_.Set(value);
    else if (EqualsNoCase(name, L"posSkin"))
        hr = pos_skin_.Set(value);
    else
        return SWindow::OnAttribute(name, value, loading);
    return hr;
}

void SProgress::SetRange(int minimum, int maximum) {
    min_ = minimum;
    max_ = std::max(minimum, maximum);
    // Clamps against the limits just stored: a value of 80 becomes 50 when the range shrinks to 0
    // to 50, and widening it later does not bring 80 back.
    value_ = GetValue();
    Invalidate();
}

void SProgress::GetRange(int* minimum, int* maximum) const {
    if (minimum) *minimum = min_;
    if (maximum) *maximum = std::max(min_, max_);
}

int SProgress::GetValue() const { return std::clamp(value_, min_, std::max(min_, max_)); }

bool SProgress::SetValue(int value) {
    value = std::clamp(value, min_, std::max(min_, max_));
    // Compares with the clamped value, not with value_: if the layout left 150 in a range of 0 to
    // 100, setting 100 changes nothing visible and returns false.
    if (value == GetValue()) return false;
    value_ = value;
    Invalidate();
    return true;
}

double SProgress::Fraction() const {
    const int top = std::max(min_, max_);
    // An empty range counts as no progress, which also avoids a division by zero.
    return top > min_ ? static_cast<double>(GetValue() - min_) / (static_cast<double>(top) - min_) : 0.0;
}

CSize SProgress::GetContentSize(int) {
    const int length = LengthToPixels(SLayoutSize{120.0f});
    const int thickness = LengthToPixels(SLayoutSize{show_percent_ ? 16.0f : 6.0f});
    return vertical_ ? CSize(thickness, length) : CSize(length, thickness);
}

void SProgress::DrawBar(SRenderTarget& rt, const CRect& bar, const CRect& filled) {
    const int thickness = vertical_ ? bar.Width() : bar.Height();
    const CSize radius(thickness / 2, thickness / 2);
    const bool disabled = IsDisabled(true);
    if (ISkinObj* skin = bkgnd_skin_.Get(GetScale()))
        skin->Draw(rt, bar, GetState(), 255, GetColorize());
    else
        rt.FillRoundRect(bar, radius, palette::kTrack);
    if (filled.IsRectEmpty()) return;
    if (ISkinObj* skin = pos_skin_.Get(GetScale()))
        skin->Draw(rt, filled, GetState(), 255, GetColorize());
    else
        rt.FillRoundRect(filled, radius, disabled ? palette::kAccentDisabled : palette::kAccent);
}

void SProgress::OnPaint(SRenderTarget& rt) {
    const CRect bar = GetContentRect();
    CRect filled = bar;
    // Moving the top edge makes the bar grow upwards: at a quarter of a 200 pixel height, the fill
    // starts 50 pixels above the bottom.
    if (vertical_)
        filled.top = bar.bottom - static_cast<LONG>(std::lround(bar.Height() * Fraction()));
    else
        filled.right = bar.left + static_cast<LONG>(std::lround(bar.Width() * Fraction()));
    DrawBar(rt, bar, filled);
    if (show_percent_) {
        rt.SelectFont(GetFont(), GetScale());
        // Rounded to the nearest whole, so 997 of 1000 already reads 100%.
        const std::wstring percent = std::to_wstring(std::lround(Fraction() * 100)) + L"%";
        rt.DrawText(percent, bar, DT_CENTER | DT_VCENTER | DT_SINGLELINE, GetTextColor());
    }
}

}  // namespace SOUI
