/*
 * Puts two scroll bars on an element and turns presses, drags, the wheel and program calls into
 * new positions. HasScrollBar decides whether a bar counts, and the view, bar and children
 * rectangles are worked out from it on demand, so they follow a change without being stored.
 * Requests to move go through the virtual OnScroll, where a derived element can shift its content;
 * SetScrollInfo writes to the bar directly. A press records the part and its bar and takes the
 * capture; until the release, mouse moves drag the thumb or the timer repeats the arrow or rail.
 */
#include "platform/soui/panel.h"

#include "platform/soui/application.h"
#include "platform/soui/attribute_text.h"
#include "platform/soui/render_target.h"
#include "platform/soui/skin_scrollbar.h"
#include "platform/win32/window_constants.h"

namespace SOUI {

namespace {

// Arrows and rail repeat while held.
constexpr UINT kRepeatTimer = 0x7F01;
constexpr UINT kRepeatMs = 60;

}  // namespace

bool SPanel::IsClass(std::wstring_view class_name) const {
    return EqualsNoCase(class_name, kClassName) || SWindow::IsClass(class_name);
}

HRESULT SPanel::OnAttribute(std::wstring_view name, std::wstring_view value, bool loading) {
    if (EqualsNoCase(name, L"sbEnable")) {
        const std::wstring v = ToLower(Trim(value));
        // The two words are tested before ParseBool, which covers the plain on and off values:
        // "vertical" leaves SSB_VERT alone, while a true value gives SSB_BOTH.
        enabled_ = v == L"horizontal" ? SSB_HORZ : v == L"vertical" ? SSB_VERT : ParseBool(v) ? SSB_BOTH : 0;
        return S_OK;
    }
    if (EqualsNoCase(name, L"sbWid")) {
        const auto size = SLayoutSize::Parse(value, SApplication::Get().GetDefaultUnit());
        // A length that is rejected leaves the old thickness in place.
        if (!size || !size->IsSpecified() || size->value < 0) return E_INVALIDARG;
        sb_width_ = *size;
        return S_OK;
    }
    if (EqualsNoCase(name, L"sbSkin")) {
        const std::wstring skin = Trim(value);
        // The lookup at scale 100 only proves that the name belongs to a scrollbar skin. The name
        // is what gets stored, and BarSkin fetches the skin again for the scale in use. An empty
        // name goes back to flat bars.
        if (!skin.empty() && !dynamic_cast<SSkinScrollbar*>(SApplication::Get().GetSkin(skin, 100))) {
            return E_INVALIDARG;
        }
        sb_skin_ = skin;
        return S_OK;
    }
    if (EqualsNoCase(name, L"scrollSpeed")) {
        const auto speed = ParseInteger(value);
        if (!speed || *speed <= 0) return E_INVALIDARG;
        scroll_speed_ = static_cast<int>(*speed);
        return S_FALSE;
    }
    return SWindow::OnAttribute(name, value, loading);
}

SSkinScrollbar* SPanel::BarSkin() const {
    if (sb_skin_.empty()) return nullptr;
    return dynamic_cast<SSkinScrollbar*>(SApplication::Get().GetSkin(sb_skin_, GetScale()));
}

int SPanel::GetSbWidth() const { return LengthToPixels(sb_width_); }

bool SPanel::HasScrollBar(bool vertical) const { return IsScrollBarEnabled(vertical) && Bar(vertical).IsShown(); }

CRect SPanel::GetViewRect() const {
    CRect view = GetBarFrame();
    // The max keeps the rectangle from turning inside out when the frame is thinner than the bar.
    // A frame 200 wide with a 10 pixel bar gives a view that ends at 190.
    if (HasScrollBar(true)) view.right = std::max(view.left, view.right - GetSbWidth());
    if (HasScrollBar(false)) view.bottom = std::max(view.top, view.bottom - GetSbWidth());
    return view;
}

CRect SPanel::GetScrollBarRect(bool vertical) const {
    if (!HasScrollBar(vertical)) return CRect();
    const CRect client = GetBarFrame();
    const CRect view = GetViewRect();
    // Each bar stops where the view ends, so with both shown the square in the bottom right corner
    // belongs to neither.
    return vertical ? CRect(view.right, client.top, client.right, view.bottom)
                    : CRect(client.left, view.bottom, view.right, client.bottom);
}

CRect SPanel::GetChildrenLayoutRect() {
    CRect content = GetContentRect();
    const CRect view = GetViewRect();
    // Taking the smaller edge keeps the content's own inset and the bar from adding up: children
    // lose space only where the bar reaches further in than the inset does.
    content.right = std::min(content.right, view.right);
    content.bottom = std::min(content.bottom, view.bottom);
    return content;
}

void SPanel::SetScrollInfo(bool vertical, int min, int max, int page, int pos, bool redraw) {
    SScrollBar& bar = Bar(vertical);
    // The range is set before the position so that the position is applied to the new limits.
    // OnScroll is not called here, so a derived element that moves its content there has to do so
    // itself.
    bar.SetRange(min, max, page);
    bar.SetPos(pos);
    if (redraw) InvalidateRect(GetScrollBarRect(vertical));
}

bool SPanel::SetScrollPos(bool vertical, int pos, bool redraw) {
    // The bar limits the request: with a range of 0 to 999 and a page of 100, asking for 5000 ends
    // at 900, the last position that still fills a page.
    const bool moved = OnScroll(vertical, SB_THUMBPOSITION, pos);
    if (redraw && moved) Invalidate();
    return moved;
}

void SPanel::GetScrollRange(bool vertical, int* min, int* max) const {
    if (min) *min = Bar(vertical).Min();
    if (max) *max = Bar(vertical).Max();
}

void SPanel::ShowScrollBar(int which, bool show) {
    const bool before_v = HasScrollBar(true), before_h = HasScrollBar(false);
    if (which & SSB_VERT) vertical_.Show(show);
    if (which & SSB_HORZ) horizontal_.Show(show);
    // What counts is whether a bar really came or went. Showing one that sbEnable turned off
    // changes no rectangle and needs no new layout.
    if (before_v != HasScrollBar(true) || before_h != HasScrollBar(false)) {
        RequestRelayout();
        Invalidate();
    }
}

int SPanel::GetScrollLineSize(bool) { return scroll_speed_; }

bool SPanel::OnScroll(bool vertical, UINT code, int track_pos) {
    SScrollBar& bar = Bar(vertical);
    // PosFor turns the scroll code into a target and SetPos reports whether the bar moved, so a
    // request at the end of the range causes no repaint.
    if (!bar.SetPos(bar.PosFor(code, GetScrollLineSize(vertical), track_pos))) return false;
    Invalidate();
    return true;
}

// --- painting and input ----------------------------------------------------------------------

void SPanel::OnPaint(SRenderTarget& rt) {
    SWindow::OnPaint(rt);
    DrawScrollBars(rt);
}

void SPanel::DrawScrollBars(SRenderTarget& rt) {
    const SSkinScrollbar* skin = BarSkin();
    for (bool vertical : {true, false}) {
        if (!HasScrollBar(vertical)) continue;
        // There is one hot and one pressed part for both bars, so the bar that does not own it is
        // drawn with kNone.
        const SbPart hot = hot_vertical_ == vertical ? hot_part_ : SbPart::kNone;
        const SbPart pushed = pressed_vertical_ == vertical ? pressed_part_ : SbPart::kNone;
        Bar(vertical).Draw(rt, GetScrollBarRect(vertical), skin, hot, pushed);
    }
}

bool SPanel::BarMouseDown(CPoint point) {
    for (bool vertical : {true, false}) {
        const CRect bar_rect = GetScrollBarRect(vertical);
        const SbPart part = HasScrollBar(vertical) ? Bar(vertical).HitTest(bar_rect, point) : SbPart::kNone;
        if (part == SbPart::kNone) {
            if (bar_rect.PtInRect(point)) return true;  // a disabled bar still takes its clicks
            continue;
        }
        pressed_part_ = part;
        pressed_vertical_ = vertical;
        // With the capture, the drag and the release still arrive when the mouse has left the bar.
        SetCapture();
        if (part == SbPart::kThumb) {
            const CRect thumb = Bar(vertical).PartRect(bar_rect, SbPart::kThumb);
            // Remembering where the thumb was gripped keeps it from jumping under the mouse on the
            // first move.
            grab_offset_ = vertical ? point.y - thumb.top : point.x - thumb.left;
        } else {
            // The first step happens at once, and the timer adds one every kRepeatMs while the
            // button stays down.
            RepeatPressedPart();
            SetTimer(kRepeatTimer, kRepeatMs);
        }
        InvalidateRect(bar_rect);
        return true;
    }
    return false;
}

void SPanel::RepeatPressedPart() {
    UINT code = SB_LINEUP;
    switch (pressed_part_) {
        case SbPart::kLineUp: code = SB_LINEUP; break;
        case SbPart::kLineDown: code = SB_LINEDOWN; break;
        case SbPart::kPageUp: code = SB_PAGEUP; break;
        case SbPart::kPageDown: code = SB_PAGEDOWN; break;
        default: return;
    }
    OnScroll(pressed_vertical_, code, 0);
}

void SPanel::OnLButtonDown(UINT flags, CPoint point) {
    if (!BarMouseDown(point)) SWindow::OnLButtonDown(flags, point);
}

void SPanel::OnLButtonUp(UINT flags, CPoint point) {
    if (!IsTrackingBar()) {
        SWindow::OnLButtonUp(flags, point);
        return;
    }
    KillTimer(kRepeatTimer);
    // The position is already set; this last call gives a derived OnScroll the SB_THUMBPOSITION
    // code that marks the end of a drag.
    if (pressed_part_ == SbPart::kThumb) OnScroll(pressed_vertical_, SB_THUMBPOSITION, Bar(pressed_vertical_).Pos());
    InvalidateRect(GetScrollBarRect(pressed_vertical_));
    pressed_part_ = SbPart::kNone;
    ReleaseCapture();
}

void SPanel::OnMouseMove(UINT flags, CPoint point) {
    if (pressed_part_ == SbPart::kThumb) {
        const CRect bar_rect = GetScrollBarRect(pressed_vertical_);
        const int along = pressed_vertical_ ? point.y - bar_rect.top : point.x - bar_rect.left;
        const CRect up = Bar(pressed_vertical_).PartRect(bar_rect, SbPart::kLineUp);
        const int arrow = pressed_vertical_ ? up.Height() : up.Width();
        const SScrollBar& bar = Bar(pressed_vertical_);
        // PosFromThumbStart wants the thumb's start measured from the end of the first arrow. With
        // 10 pixel arrows and a press at 14 on a thumb starting at 10, the grip is 4; a move to 46
        // gives 46 - 10 - 4 = 32, half of a 64 pixel travel, so position 450 of 900.
        OnScroll(pressed_vertical_, SB_THUMBTRACK, bar.PosFromThumbStart(bar_rect, along - arrow - grab_offset_));
        return;
    }
    SbPart hot = SbPart::kNone;
    bool hot_vertical = true;
    for (bool vertical : {true, false}) {
        if (!HasScrollBar(vertical)) continue;
        const SbPart part = Bar(vertical).HitTest(GetScrollBarRect(vertical), point);
        if (part != SbPart::kNone) {
            hot = part;
            hot_vertical = vertical;
        }
    }
    // Repaints only on a change, first the bar that loses the highlight and then the one that
    // gains it. The old bar must be invalidated before hot_vertical_ is overwritten.
    if (hot != hot_part_ || hot_vertical != hot_vertical_) {
        if (hot_part_ != SbPart::kNone) InvalidateRect(GetScrollBarRect(hot_vertical_));
        hot_part_ = hot;
        hot_vertical_ = hot_vertical;
        if (hot != SbPart::kNone) InvalidateRect(GetScrollBarRect(hot_vertical));
    }
    SWindow::OnMouseMove(flags, point);
}

void SPanel::OnMouseLeave() {
    if (hot_part_ != SbPart::kNone) InvalidateRect(GetScrollBarRect(hot_vertical_));
    hot_part_ = SbPart::kNone;
    SWindow::OnMouseLeave();
}

void SPanel::OnTimer(UINT id) {
    if (id != kRepeatTimer) {
        SWindow::OnTimer(id);
        return;
    }
    RepeatPressedPart();
}

bool SPanel::OnMouseWheel(UINT, short delta, CPoint) {
    // Picks the horizontal bar only when it is the only one shown. With neither shown it picks the
    // vertical one, and the next line declines the wheel.
    const bool vertical = HasScrollBar(true) || !HasScrollBar(false);
    if (!HasScrollBar(vertical) || Bar(vertical).IsDisabled()) return false;
    const int notches = delta / WHEEL_DELTA;
    // A turn smaller than a notch divides to 0 and is counted as one whole step in its direction.
    // Two notches down at speed 25 give -2 * 25 = -50, and subtracting that moves the position
    // from 0 to 50.
    const int step = notches != 0 ? notches * scroll_speed_ : (delta > 0 ? scroll_speed_ : -scroll_speed_);
    OnScroll(vertical, SB_THUMBPOSITION, Bar(vertical).Pos() - step);
    // The wheel is taken even if the bar was already at its end, so an outer panel does not start
    // to scroll there.
    return true;
}

bool SPanel::ProcessSwndMessage(UINT message, WPARAM wparam, LPARAM lparam, LRESULT& result) {
    if (message == WM_MOUSEWHEEL) {
        result = 0;
        return OnMouseWheel(LOWORD(wparam), GET_WHEEL_DELTA_WPARAM(wparam),
                            CPoint(GET_X_LPARAM(lparam), GET_Y_LPARAM(lparam)));
    }
    return SWindow::ProcessSwndMessage(message, wparam, lparam, result);
}

}  // namespace SOUI
