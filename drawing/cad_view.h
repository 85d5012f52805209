#pragma once
// The window in which one open drawing is shown: set up on its first visible paint, zoomed with
// the wheel about the pointer, panned by dragging with the left button.

#include <string>

#include "drawing/oda_render.h"
#include "drawing/snap_manager.h"
#include "platform/drawingsdk/db/db_entity.h"
#include "platform/win32/win32.h"

class CCadConsoleBase;

// UI thread only. The console is not owned: the list of open drawings owns it, and a console
// touches the view only while the view shows its drawing.
class CCadView {
public:
    CCadView() = default;
    virtual ~CCadView();
    CCadView(const CCadView&) = delete;
    CCadView& operator=(const CCadView&) = delete;

    // The view's window, a child of `parent` (or top-level without one).
    HWND Create(HWND parent, DWORD style, const RECT& rect);
    HWND GetHwnd() const { return hwnd_; }

    // Shows the console's drawing, detaching the console shown before; null only detaches. Sets
    // the device up at once when the window has a size.
    void AttachConsole(CCadConsoleBase* console);
    CCadConsoleBase* GetConsole() const { return console_; }
    void SetupView();
    bool IsSetUp() const { return setUp_; }
    // The cursor of that name replaces the hand cursors; "" (or an unknown name) brings them back.
    void SetCursorByName(const std::wstring& name);
    void UpdateCursor();
    void SetBackgroundColor(ODCOLORREF color, bool redraw);
    // Makes the named layout current and sets the device up for it; errors are raised.
    void SetActiveLayout(std::wstring name, bool redraw);
    // Zooms view 0 by the factor about a device point (null: the client centre), keeping the
    // world point under it.
    void ZoomAt(double factor, const POINT* point, bool redraw);
    void ZoomExtents(bool redraw);
    void Repaint();
    void Regenerate();
    // Between device points and the world of the space work goes into (view 0's, or model
    // space through a sheet's active floating viewport); without a device (not set up yet, or
    // a set-up that failed) both answer the origin.
    OdGePoint3d ScreenToWorld(POINT point) const;
    POINT WorldToScreen(const OdGePoint3d& point) const;
    // The point moved onto the nearest object snap point in the view of the space work goes
    // into, when there is one; the marker is drawn again when the snap changed. A snap that
    // fails leaves the point as given.
    OdGePoint3d SnapPoint(const OdGePoint3d& point);
    // Shows the snap manager's marks in that view (over the drawing, in the tracker model) or
    // takes them away; what was under the cursor before is forgotten.
    void ShowSnapMarker(bool show);
    // Highlights the entity, or unhighlights it, where the view's space shows it: an entity of
    // a block through the first reference in that space that holds the block.
    void HighlightEntity(OdDbEntityPtr entity, bool on);
    // Releases the device and the tracker model; the console is forgotten without being told.
    void ReleaseDevice();

    COdaRender& GetRender() { return render_; }
    CSnapManager* GetSnapManager() const { return snapManager_.get(); }
    bool IsDragging() const { return dragging_; }

private:
    static LPCWSTR WindowClass();
    static LRESULT WindowProc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam);
    LRESULT OnMessage(UINT message, WPARAM wparam, LPARAM lparam);
    void OnSize();
    void OnPaint();
    LRESULT OnSetCursor(WPARAM wparam, LPARAM lparam);
    void OnMouseMove(WPARAM wparam, int x, int y);
    void OnLButtonDown(int x, int y);
    void OnLButtonUp();
    void OnMouseWheel(WPARAM wparam, LPARAM lparam);
    void OnDestroy();
    void EndDrag();
    RECT ClientRect() const;

    HWND hwnd_ = nullptr;
    bool setUp_ = false;
    // a set-up that failed is not tried again by every paint (each would show its message):
    // only after the next attach, size change or layout switch
    bool setUpFailed_ = false;
    CCadConsoleBase* console_ = nullptr;
    COdaRender render_;
    OdSmartPtr<CSnapManager> snapManager_;
    bool dragging_ = false;
    POINT last_{0, 0};
    HCURSOR explicitCursor_ = nullptr;
};
