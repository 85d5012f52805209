#pragma once
// SPanel ("panel"): an element with a vertical and a horizontal scroll bar along its right and
// bottom edges. The bars take the mouse (arrows, rail, thumb drag) and the wheel; what moves
// when a position changes is for derived elements to decide in OnScroll.
//   sbEnable     "0" turns both bars off ("1", "horizontal"/"vertical" for one)
//   sbWid        the bars' thickness (a length)
//   sbSkin       a "scrollbar" skin; the bars are drawn flat without one
//   scrollSpeed  pixels a wheel notch scrolls

#include "platform/soui/scroll_bar.h"
#include "platform/soui/window.h"

namespace SOUI {

class SSkinScrollbar;

constexpr int SSB_HORZ = 1;
constexpr int SSB_VERT = 2;
constexpr int SSB_BOTH = 3;

class SPanel : public SWindow {
public:
    static constexpr const wchar_t* kClassName = L"panel";
    const wchar_t* GetObjectClass() const override { return kClassName; }
    bool IsClass(std::wstring_view class_name) const override;

    // Range [min, max], page and position of a bar; a bar that is turned off keeps them but
    // never shows.
    void SetScrollInfo(bool vertical, int min, int max, int page, int pos, bool redraw = true);
    // Through OnScroll, as a user's scroll would; false when the position did not move.
    bool SetScrollPos(bool vertical, int pos, bool redraw = true);
    int GetScrollPos(bool vertical) const { return Bar(vertical).Pos(); }
    int GetScrollPage(bool vertical) const { return Bar(vertical).Page(); }
    void GetScrollRange(bool vertical, int* min, int* max) const;
    void ShowScrollBar(int which, bool show);
    bool HasScrollBar(bool vertical) const;
    int GetSbWidth() const;
    bool IsScrollBarEnabled(bool vertical) const { return (enabled_ & (vertical ? SSB_VERT : SSB_HORZ)) != 0; }

    // The client rectangle less the shown bars.
    CRect GetViewRect() const;
    CRect GetScrollBarRect(bool vertical) const;

protected:
    // A scroll request on a bar; moves the position and repaints. True when it moved.
    virtual bool OnScroll(bool vertical, UINT code, int track_pos);
    // The rectangle whose right and bottom edges the bars run along.
    virtual CRect GetBarFrame() const { return GetClientRect(); }
    // Pixels an arrow click scrolls.
    virtual int GetScrollLineSize(bool vertical);

    HRESULT OnAttribute(std::wstring_view name, std::wstring_view value, bool loading) override;
    bool ProcessSwndMessage(UINT message, WPARAM wparam, LPARAM lparam, LRESULT& result) override;
    void OnPaint(SRenderTarget& rt) override;
    CRect GetChildrenLayoutRect() override;
    CRect GetChildClipRect(const SWindow&) const override { return GetViewRect(); }
    void OnLButtonDown(UINT flags, CPoint point) override;
    void OnLButtonUp(UINT flags, CPoint point) override;
    void OnMouseMove(UINT flags, CPoint point) override;
    void OnMouseLeave() override;
    void OnTimer(UINT id) override;
    // The wheel scrolls the vertical bar (the horizontal one when only it is shown); false when
    // there is nothing to scroll, so that an outer panel gets the wheel.
    virtual bool OnMouseWheel(UINT flags, short delta, CPoint point);

    // The shown bars, for derived elements that paint their own content.
    void DrawScrollBars(SRenderTarget& rt);
    // A press on a bar; true when it was taken.
    bool BarMouseDown(CPoint point);
    bool IsTrackingBar() const { return pressed_part_ != SbPart::kNone; }

private:
    const SScrollBar& Bar(bool vertical) const { return vertical ? vertical_ : horizontal_; }
    SScrollBar& Bar(bool vertical) { return vertical ? vertical_ : horizontal_; }
    SSkinScrollbar* BarSkin() const;
    void RepeatPressedPart();

    SScrollBar vertical_{true};
    SScrollBar horizontal_{false};
    int enabled_ = SSB_BOTH;
    SLayoutSize sb_width_{12.0f};
    std::wstring sb_skin_;
    int scroll_speed_ = 40;

    // The bar part under the mouse and the one being pressed, and on which bar.
    SbPart hot_part_ = SbPart::kNone;
    bool hot_vertical_ = true;
    SbPart pressed_part_ = SbPart::kNone;
    bool pressed_vertical_ = true;
    int grab_offset_ = 0;  // from the thumb's leading edge to the press, along the bar
};

}  // namespace SOUI
