/*
 * Does the arithmetic of one scroll bar and paints it. SetRange and SetPos keep the position
 * between the minimum and MaxPos. Thumb turns that position into pixels, and PartRect builds on it
 * the rectangles that HitTest and Draw share, so a part is hit where it is painted.
 * PosFromThumbStart goes the other way, from pixels to a position, and stores nothing: the result
 * takes effect through SetPos.
 */
#include "platform/soui/scroll_bar.h"

#include <algorithm>

#include "platform/soui/render_target.h"
#include "platform/soui/skin.h"
#include "platform/soui/skin_scrollbar.h"

namespace SOUI {

namespace {

constexpr int kMinThumb = 16;

}  // namespace

bool SScrollBar::SetRange(int min, int max, int page) {
    const bool changed = min != min_ || max != max_ || page != page_;
    min_ = min;
    max_ = std::max(min, max);
    page_ = std::max(0, page);
    // SetPos stands first because || would skip it once `changed` is true, and the old position
    // could then stay outside the new range.
    return SetPos(pos_) || changed;
}

// Range 0..99 with a page of 20 gives 80, where the last page is in view. A page of 0 counts as 1,
// and a page larger than the range gives the minimum. The result is never below min_, as
// std::clamp in SetPos requires.
int SScrollBar::MaxPos() const { return std::max(min_, max_ - std::max(page_, 1) + 1); }

bool SScrollBar::SetPos(int pos) {
    const int clamped = std::clamp(pos, min_, MaxPos());
    if (clamped == pos_) return false;
    pos_ = clamped;
    return true;
}

// The target is not clamped here: a page up near the minimum can give a value below it, which
// SetPos corrects.
int SScrollBar::PosFor(UINT code, int line, int track) const {
    switch (code) {
        case SB_LINEUP: return pos_ - line;
        case SB_LINEDOWN: return pos_ + line;
        case SB_PAGEUP: return pos_ - std::max(page_, 1);
        case SB_PAGEDOWN: return pos_ + std::max(page_, 1);
        case SB_THUMBPOSITION:
        case SB_THUMBTRACK: return track;
        case SB_TOP: return min_;
        case SB_BOTTOM: return MaxPos();
        default: return pos_;
    }
}

int SScrollBar::ArrowLength(const CRect& bar) const {
    const int thickness = vertical_ ? bar.Width() : bar.Height();
    const int length = vertical_ ? bar.Height() : bar.Width();
    return std::min(thickness, length / 3);
}

// The length is the page's share of the range, and the start spreads the positions over the travel
// that is left. With a track of 100, range 0..99 and page 5, the length 5 is raised to 16, the
// travel is 84, and the last position, 95, puts the start at 84, so the thumb ends flush with the
// track.
std::pair<int, int> SScrollBar::Thumb(int track_length) const {
    const int span = max_ - min_ + 1;
    if (track_length <= 0 || span <= 0) return {0, 0};
    int length = static_cast<int>(static_cast<long long>(track_length) * std::max(page_, 1) / span);
    length = std::clamp(length, std::min(kMinThumb, track_length), track_length);
    const int travel = track_length - length;
    const int positions = MaxPos() - min_;
    const int start = positions > 0 ? static_cast<int>(static_cast<long long>(travel) * (pos_ - min_) / positions) : 0;
    return {start, length};
}

CRect SScrollBar::PartRect(const CRect& bar, SbPart part) const {
    const int arrow = ArrowLength(bar);
    const int begin = (vertical_ ? bar.top : bar.left) + arrow;
    const int end = (vertical_ ? bar.bottom : bar.right) - arrow;
    auto span = [&](int from, int to) {
        return vertical_ ? CRect(bar.left, from, bar.right, to) : CRect(from, bar.top, to, bar.bottom);
    };
    // A disabled bar has no thumb: the page-up part is empty and page-down takes the whole track,
    // so a hit there reports kPageDown.
    const auto [thumb_start, thumb_length] = IsDisabled() ? std::pair{0, 0} : Thumb(end - begin);
    switch (part) {
        case SbPart::kLineUp: return span(begin - arrow, begin);
        case SbPart::kLineDown: return span(end, end + arrow);
        case SbPart::kPageUp: return span(begin, begin + thumb_start);
        case SbPart::kPageDown: return span(begin + thumb_start + thumb_length, end);
        case SbPart::kThumb:
            return thumb_length > 0 ? span(begin + thumb_start, begin + thumb_start + thumb_length) : CRect();
        case SbPart::kNone: break;
    }
    return CRect();
}

SbPart SScrollBar::HitTest(const CRect& bar, CPoint point) const {
    if (!bar.PtInRect(point)) return SbPart::kNone;
    for (SbPart part : {SbPart::kThumb, SbPart::kLineUp, SbPart::kLineDown, SbPart::kPageUp, SbPart::kPageDown}) {
        if (PartRect(bar, part).PtInRect(point)) return part;
    }
    return SbPart::kNone;
}

// The inverse of the start in Thumb, counted from the end of the first arrow. Half the travel is
// added to round to the nearest position: with a travel of 84 and 95 steps, 42 gives (3990 + 42) /
// 84 = 48.
int SScrollBar::PosFromThumbStart(const CRect& bar, int thumb_start) const {
    const int arrow = ArrowLength(bar);
    const int track = (vertical_ ? bar.Height() : bar.Width()) - 2 * arrow;
    const int travel = track - Thumb(track).second;
    if (travel <= 0) return min_;
    const int positions = MaxPos() - min_;
    const int offset = std::clamp(thumb_start, 0, travel);
    return min_ + static_cast<int>((static_cast<long long>(offset) * positions + travel / 2) / travel);
}

void SScrollBar::Draw(SRenderTarget& rt, const CRect& bar, const SSkinScrollbar* skin, SbPart hot,
                      SbPart pushed) const {
    auto state_of = [&](SbPart part) -> DWORD {
        if (IsDisabled()) return WndState_Disable;
        if (part == pushed) return WndState_PushDown;
        return part == hot ? WndState_Hover : WndState_Normal;
    };
    const CRect thumb = PartRect(bar, SbPart::kThumb);
    const CRect up = PartRect(bar, SbPart::kLineUp), down = PartRect(bar, SbPart::kLineDown);
    if (skin) {
        skin->DrawPart(rt, bar, ScrollBarPart::kRail, vertical_, state_of(SbPart::kNone));
        skin->DrawPart(rt, up, ScrollBarPart::kLineUp, vertical_, state_of(SbPart::kLineUp));
        skin->DrawPart(rt, down, ScrollBarPart::kLineDown, vertical_, state_of(SbPart::kLineDown));
        if (!thumb.IsRectEmpty()) skin->DrawPart(rt, thumb, ScrollBarPart::kThumb, vertical_, state_of(SbPart::kThumb));
        return;
    }
    rt.FillSolidRect(bar, RGBA(240, 240, 240, 255));
    const COLORREF arrow_colour = IsDisabled() ? RGBA(200, 200, 200, 255) : RGBA(120, 120, 120, 255);
    for (const CRect& r : {up, down}) {
        CRect mark = r;
        // A third of the shorter side, at least 2: a 16 by 16 arrow leaves a mark of 6 by 6.
        const int inset = std::max(2, static_cast<int>(std::min(r.Width(), r.Height()) / 3));
        mark.DeflateRect(RECT{inset, inset, inset, inset});
        if (!mark.IsRectEmpty()) rt.FillSolidRect(mark, arrow_colour);
    }
    if (thumb.IsRectEmpty()) return;
    const DWORD state = state_of(SbPart::kThumb);
    const COLORREF colour = state & WndState_PushDown ? RGBA(120, 120, 120, 255)
                            : state & WndState_Hover  ? RGBA(160, 160, 160, 255)
                                                      : RGBA(193, 193, 193, 255);
    CRect inner = thumb;
    inner.DeflateRect(vertical_ ? RECT{2, 1, 2, 1} : RECT{1, 2, 1, 2});
    rt.FillRoundRect(inner, CSize(3, 3), colour);
}

}  // namespace SOUI
