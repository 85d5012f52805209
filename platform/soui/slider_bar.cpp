/*
 * Turns presses, drags and keys into values and places the thumb from the value. RailSpan gives
 * the track of the thumb's centre; GetThumbRect maps the value onto it and ValueAt maps a mouse
 * position back, so both must use the same span. User input goes through UserSetValue, which
 * raises the event only on a real change. A press sets dragging_ and grab_offset_, moves read
 * them, and the release clears dragging_.
 */
#include "platform/soui/slider_bar.h"

#include <algorithm>
#include <cmath>

#include "platform/soui/attribute_text.h"
#include "platform/soui/control_palette.h"
#include "platform/win32/window_constants.h"

namespace SOUI {

EventSliderPos::EventSliderPos(SWindow* sender, int position_)
    : EventArgs(sender, EVT_SLIDER_POS, EventName(EVT_SLIDER_POS)), position(position_) {}

SSliderBar::SSliderBar() { SetAttribute(L"focusable", L"1", true); }

bool SSliderBar::IsClass(std::wstring_view class_name) const {
    return EqualsNoCase(class_name, kClassName) || SProgress::IsClass(class_name);
}

HRESULT SSliderBar::OnAttribute(std::wstring_view name, std::wstring_view value, bool loading) {
    if (EqualsNoCase(name, L"thumbSkin")) return thumb_skin_.Set(value);
    return SProgress::OnAttribute(name, value, loading);
}

CSize SSliderBar::ThumbSize() const {
    if (const ISkinObj* skin = thumb_skin_.Get(GetScale())) return skin->GetSkinSize();
    const int side = LengthToPixels(SLayoutSize{14.0f});
    return CSize(side, side);
}

CSize SSliderBar::GetContentSize(int width_hint) {
    const CSize rail = SProgress::GetContentSize(width_hint);
    const CSize thumb = ThumbSize();
    // The thumb can only widen the slider across its axis; the length stays the progress bar's.
    return vertical_ ? CSize(std::max(rail.cx, thumb.cx), rail.cy) : CSize(rail.cx, std::max(rail.cy, thumb.cy));
}

// Leaves half a thumb free at each end. An odd thumb of 15 keeps 7 before the centre and 8 after
// it, matching how GetThumbRect splits it. When the content is shorter than the thumb, last is
// raised to first and the span has no length.
void SSliderBar::RailSpan(int* first, int* last) const {
    const CRect content = GetContentRect();
    const CSize thumb = ThumbSize();
    if (vertical_) {
        *first = content.top + thumb.cy / 2;
        *last = std::max(*first, static_cast<int>(content.bottom) - (thumb.cy - thumb.cy / 2));
    } else {
        *first = content.left + thumb.cx / 2;
        *last = std::max(*first, static_cast<int>(content.right) - (thumb.cx - thumb.cx / 2));
    }
}

CRect SSliderBar::GetThumbRect() const {
    int first = 0, last = 0;
    RailSpan(&first, &last);
    // With a track from 7 to 207 and a value of 150 in 0..200, the centre is 7 + 200 * 0.75 = 157.
    const int centre = first + static_cast<int>(std::lround((last - first) * Fraction()));
    const CRect content = GetContentRect();
    const CSize thumb = ThumbSize();
    if (vertical_) {
        const int left = content.left + (content.Width() - thumb.cx) / 2;
        return CRect(left, centre - thumb.cy / 2, left + thumb.cx, centre - thumb.cy / 2 + thumb.cy);
    }
    const int top = content.top + (content.Height() - thumb.cy) / 2;
    return CRect(centre - thumb.cx / 2, top, centre - thumb.cx / 2 + thumb.cx, top + thumb.cy);
}

int SSliderBar::ValueAt(int along) const {
    int first = 0, last = 0;
    RailSpan(&first, &last);
    int minimum = 0, maximum = 0;
    GetRange(&minimum, &maximum);
    // A track without length would divide by zero below.
    if (last <= first) return minimum;
    const double t = std::clamp(static_cast<double>(along - first) / (last - first), 0.0, 1.0);
    // Subtracting as double keeps a very wide range from overflowing int.
    return minimum + static_cast<int>(std::lround(t * (static_cast<double>(maximum) - minimum)));
}

void SSliderBar::UserSetValue(int value) {
    if (!SetValue(value)) return;
    // Reports the stored value, since SetValue may have limited the one asked for.
    EventSliderPos args(this, GetValue());
    FireEvent(args);
}

void SSliderBar::OnPaint(SRenderTarget& rt) {
    int first = 0, last = 0;
    RailSpan(&first, &last);
    const CRect content = GetContentRect();
    const CRect thumb = GetThumbRect();
    const int thickness = LengthToPixels(SLayoutSize{4.0f});
    CRect rail, filled;
    if (vertical_) {
        const int left = content.left + (content.Width() - thickness) / 2;
        rail = CRect(left, first, left + thickness, last);
        // The filled part ends at the thumb's middle, so the thumb hides the seam.
        filled = CRect(left, first, left + thickness, (thumb.top + thumb.bottom) / 2);
    } else {
        const int top = content.top + (content.Height() - thickness) / 2;
        rail = CRect(first, top, last, top + thickness);
        filled = CRect(first, top, (thumb.left + thumb.right) / 2, top + thickness);
    }
    DrawBar(rt, rail, filled);
    if (ISkinObj* skin = thumb_skin_.Get(GetScale())) {
        skin->Draw(rt, thumb, GetState(), 255, GetColorize());
    } else {
        const bool disabled = IsDisabled(true);
        const CSize round(thumb.Width() / 2, thumb.Height() / 2);
        rt.FillRoundRect(thumb, round, disabled ? palette::kAccentDisabled : palette::kAccent);
        CRect inner = thumb;
        // A 14-pixel thumb gets a ring of 2 around a white middle of 10.
        const int ring = std::max(2, thumb.Width() / 5);
        inner.DeflateRect(RECT{ring, ring, ring, ring});
        rt.FillRoundRect(inner, CSize(inner.Width() / 2, inner.Height() / 2), palette::kWhite);
    }
    if (ShowsFocusFrame()) {
        CRect frame = thumb;
        frame.InflateRect(RECT{2, 2, 2, 2});
        rt.DrawRectangle(frame, palette::kAccent);
    }
}

void SSliderBar::OnLButtonDown(UINT, CPoint point) {
    const CRect thumb = GetThumbRect();
    const int along = vertical_ ? point.y : point.x;
    const int centre = vertical_ ? (thumb.top + thumb.bottom) / 2 : (thumb.left + thumb.right) / 2;
    // Pressing at 210 on a thumb centred at 207 stores 3; a later move to 113 then asks for the
    // value at 110, so the thumb doesn't jump under the mouse.
    grab_offset_ = thumb.PtInRect(point) ? along - centre : 0;
    if (!thumb.PtInRect(point)) UserSetValue(ValueAt(along));
    dragging_ = true;
    // Keeps the moves and the release coming when the mouse leaves the slider.
    SetCapture();
    ModifyState(WndState_PushDown, 0, true);
}

void SSliderBar::OnMouseMove(UINT, CPoint point) {
    if (!dragging_) return;
    UserSetValue(ValueAt((vertical_ ? point.y : point.x) - grab_offset_));
}

void SSliderBar::OnLButtonUp(UINT, CPoint) {
    dragging_ = false;
    ReleaseCapture();
    ModifyState(0, WndState_PushDown, true);
}

void SSliderBar::OnKeyDown(UINT key, UINT, UINT) {
    int minimum = 0, maximum = 0;
    GetRange(&minimum, &maximum);
    // A tenth of the range, 20 for 0..200, but at least 1 so that short ranges still move.
    const int page = std::max(1, (maximum - minimum) / 10);
    const int value = GetValue();
    switch (key) {
        case VK_LEFT:
        // Steps past an end need no check here: SetValue limits them, and no event follows if the
        // value stays the same.
        case VK_UP: UserSetValue(value - 1); break;
        case VK_RIGHT:
        case VK_DOWN: UserSetValue(value + 1); break;
        case VK_PRIOR: UserSetValue(value - page); break;
        case VK_NEXT: UserSetValue(value + page); break;
        case VK_HOME: UserSetValue(minimum); break;
        case VK_END: UserSetValue(maximum); break;
        default: SetMsgHandled(false); break;
    }
}

}  // namespace SOUI
