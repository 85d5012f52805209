#pragma once
// SScrollBar: the range, page and position of one scroll bar of a panel, and where its parts
// (arrows, rail on each side of the thumb, thumb) lie in the bar's rectangle. Positions run
// from the range's minimum to its maximum less the page plus one, as the platform's bars do.

#include "platform/soui/soui_types.h"

namespace SOUI {

class SRenderTarget;
class SSkinScrollbar;

// Scroll requests, as the platform numbers them.
constexpr UINT SB_LINEUP = 0;
constexpr UINT SB_LINEDOWN = 1;
constexpr UINT SB_PAGEUP = 2;
constexpr UINT SB_PAGEDOWN = 3;
constexpr UINT SB_THUMBPOSITION = 4;
constexpr UINT SB_THUMBTRACK = 5;
constexpr UINT SB_TOP = 6;
constexpr UINT SB_BOTTOM = 7;

enum class SbPart { kNone, kLineUp, kLineDown, kPageUp, kPageDown, kThumb };

class SScrollBar {
public:
    explicit SScrollBar(bool vertical) : vertical_(vertical) {}

    bool IsVertical() const { return vertical_; }
    bool IsShown() const { return shown_; }
    void Show(bool shown) { shown_ = shown; }

    // Keeps the position inside the new range; true when anything changed.
    bool SetRange(int min, int max, int page);
    // The position clamped to the range; true when it moved.
    bool SetPos(int pos);
    int Min() const { return min_; }
    int Max() const { return max_; }
    int Page() const { return page_; }
    int Pos() const { return pos_; }
    int MaxPos() const;
    // Nothing to scroll: the page shows the whole range.
    bool IsDisabled() const { return MaxPos() <= min_; }

    // The target position of a request; `track` is the thumb's position for the thumb requests.
    int PosFor(UINT code, int line, int track) const;

    CRect PartRect(const CRect& bar, SbPart part) const;
    SbPart HitTest(const CRect& bar, CPoint point) const;
    // The position that puts the thumb's leading edge at `thumb_start` (pixels along the bar).
    int PosFromThumbStart(const CRect& bar, int thumb_start) const;

    // Without a skin the bar is drawn flat: a light rail, a grey thumb, small arrows.
    void Draw(SRenderTarget& rt, const CRect& bar, const SSkinScrollbar* skin, SbPart hot, SbPart pushed) const;

private:
    int ArrowLength(const CRect& bar) const;
    // The thumb's extent along the bar: start and length, in pixels from the track's start.
    std::pair<int, int> Thumb(int track_length) const;

    bool vertical_;
    bool shown_ = false;
    int min_ = 0;
    int max_ = 0;
    int page_ = 0;
    int pos_ = 0;
};

}  // namespace SOUI
