#pragma once
// SMCListViewEx ("mclistviewex"): the viewer's multi-column list. Over the kit's list with
// columns it adds a multi-row selection kept by the adapter (IMcAdapterEx): a plain press
// starts a rubber band over the rows (auto-scrolling when dragged above or below the list),
// Ctrl-press toggles a row, Shift-press extends to a row, and selected rows dragged onto another
// place are moved there (a line shows where they would drop). The view routes the mouse to the
// row panels itself, so a gesture sees every press first.
//   canSwapItem     0 forbids dragging selected rows (1 by default)
//   colorSwapLine   the drop line's colour; droplineheight its thickness in pixels
//   colorDropBk     the rubber band's colour (invisible by default); dropBkAlpha scales its alpha
//   wantTab         key-downs go to the selected row first
//   hscrollshow, vscrollshow   "0" keeps that bar hidden (the keys still scroll the rows)
//   hotTrack        accepted, no effect
//   template_holder child node: a row of its own (no data row), shown in the last slot in view
//                   or right after the last row when they end sooner; the rows from that slot
//                   on move one slot down. It is hovered and divided like a row.
// Esc and Enter go to the owner; the wheel goes to the selected row first. The other key
// messages go to the row whose element a press focused (key-downs too: an edit in a row takes
// typed text, Backspace and the arrows), else to the selected row; within it to that element,
// which it keeps while the view is away. Tips come from the hovered row's element.

#include <cstdint>
#include <memory>
#include <optional>

#include "platform/soui/mc_list_view.h"
#include "ui/controls/mc_adapter_ex.h"

namespace SOUI {

class SMCListViewEx : public SMCListView {
public:
    static constexpr const wchar_t* kClassName = L"mclistviewex";
    // Ticks a press must be held before a move drags the selected rows or reports a hold.
    static constexpr std::uint64_t kHoldDelayMs = 100;
    static constexpr UINT kMarqueeTimer = 110;
    static constexpr UINT kMarqueeTimerMs = 10;

    ~SMCListViewEx() override;
    const wchar_t* GetObjectClass() const override { return kClassName; }
    bool IsClass(std::wstring_view class_name) const override;

    // False when the adapter is not an IMcAdapterEx.
    bool SetAdapter(std::shared_ptr<ILvAdapter> adapter) override;
    // The adapter's selection becomes the row alone, before the selection events.
    void SetSel(int row, bool notify = false) override;

    bool IsMarqueeActive() const { return marquee_active_; }
    bool IsDragArmed() const { return drag_armed_; }
    // The row panel or placeholder under the pointer, or null.
    SItemPanel* GetHoverPanel() const;
    SItemPanel* GetCapturePanel() const { return capture_panel_; }
    // The row panel the keys go to: the one whose element a press focused, else the selected
    // one; null when neither.
    SItemPanel* GetKeyPanel() const;
    // The placeholder row, or null without "template_holder".
    SItemPanel* GetHolderPanel() const { return holder_; }
    // The slot the placeholder stands in: -1 without one, 0 without an adapter.
    int GetHolderIndex() const;

    SWindow* HitTest(CPoint point) override;
    const wchar_t* GetCursorName(CPoint point) const override;
    // The tip of the hovered row's element under the point, else the view's own.
    bool OnUpdateToolTip(CPoint point, SwndToolTipInfo& info) const override;
    UINT OnGetDlgCode() const override { return want_tab_ ? SC_WANTALLKEYS : SC_WANTARROWS; }
    // The view hands the rows their mouse and keys, so a row keeps its own focused element.
    bool RowsKeepFocus() const override { return true; }

protected:
    HRESULT OnAttribute(std::wstring_view name, std::wstring_view value, bool loading) override;
    bool ProcessSwndMessage(UINT message, WPARAM wparam, LPARAM lparam, LRESULT& result) override;
    void OnPaint(SRenderTarget& rt) override;
    bool OnScroll(bool vertical, UINT code, int track_pos) override;
    void OnTimer(UINT id) override;
    // The selected row's focused element goes with the view's focus and comes back with it.
    void OnKillFocus() override;
    void OnSetFocus() override;
    void OnMouseLeave() override;
    DWORD RowState(int row) const override;
    void OnPanelLeaving(SItemPanel& panel) override;
    bool TakeChildNode(pugi::xml_node node) override;
    bool MayShowScrollBar(bool vertical) const override { return vertical ? v_scroll_show_ : h_scroll_show_; }
    int GetContentHeight() const override;
    CRect RowRect(int row) const override;
    void OnRowsPlaced() override;
    // A new layout measures the placeholder again.
    void PlaceChildren() override;

private:
    IMcAdapterEx* Adapter() const { return dynamic_cast<IMcAdapterEx*>(GetAdapter()); }
    // Key messages: Esc and Enter to the owner, the rest to the selected row first. False
    // when nobody took the message.
    bool OnKeyMessage(UINT message, WPARAM wparam, LPARAM lparam, LRESULT& result);
    // The wheel over the selected row's element first; false when it did not take it.
    bool WheelToSelectedRow(WPARAM wparam, LPARAM lparam);
    int HolderHeight() const;
    bool OnHolderClick(EventArgs& args);
    // The row panel under a point, or null.
    SItemPanel* PanelAt(CPoint point) const;
    void OnMouse(IMcAdapterEx& adapter, UINT message, WPARAM keys, CPoint point);
    void MarqueeMove(IMcAdapterEx& adapter, CPoint point, SItemPanel* under);
    void DragMove(CPoint point, SItemPanel* under);
    void ButtonUp(IMcAdapterEx& adapter, CPoint point, SItemPanel* under);
    void TrackHover(SItemPanel* under, WPARAM keys, CPoint point);
    void LeaveHover();
    // Hands a mouse message to the element of a row panel under the point; a press focuses
    // that element within its row.
    void ForwardToPanel(SItemPanel& panel, UINT message, WPARAM keys, CPoint point);
    void EndMarquee();
    // After a scroll during a rubber band: the band follows the rows under the cursor.
    void MarqueeFollowScroll(bool moved, int delta);
    CRect MarqueeRect() const;
    // A row's rectangle with the drop line at its top or bottom edge.
    CRect DropLineRect() const;

    // The rubber band's corners, in host coordinates.
    CPoint marquee_start_;
    CPoint marquee_current_;
    bool marquee_active_ = false;
    bool marquee_timer_running_ = false;
    bool drag_armed_ = false;
    bool drag_moved_ = false;
    bool insert_above_ = false;
    // Where the cursor left the list during a rubber band; only up and down scroll.
    bool scroll_up_ = false;
    bool scroll_down_ = false;
    // The last press that may start a drag, and the last plain press on a row.
    std::optional<std::uint64_t> press_tick_;
    std::optional<std::uint64_t> marquee_press_tick_;

    // The hovered row by its index, so that it cannot outlive its panel; kHolderHover for the
    // placeholder.
    static constexpr int kHolderHover = -2;
    int hover_row_ = -1;
    // The row whose element the last press on a row focused, by index; -1 when that press
    // focused nothing or the selection moved to another row since.
    int key_row_ = -1;
    // The row panel whose element took the mouse at a press; the view holds the capture for it.
    SItemPanel* capture_panel_ = nullptr;

    COLORREF swap_line_colour_ = RGBA(0, 0, 0, 255);
    COLORREF drop_bk_colour_ = RGBA(0, 0, 255, 0);
    int drop_bk_alpha_ = 88;
    int drop_line_height_ = 1;
    int can_swap_ = 1;
    int want_tab_ = 0;
    bool h_scroll_show_ = true;
    bool v_scroll_show_ = true;
    pugi::xml_document holder_template_;
    SItemPanel* holder_ = nullptr;
    // The placeholder's height among rows as high as their content, measured once per layout
    // (and again for another width): every row's rectangle asks for it.
    struct HolderMeasure {
        int width;
        int height;
    };
    mutable std::optional<HolderMeasure> holder_measure_;
};

}  // namespace SOUI
