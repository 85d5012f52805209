#pragma once
// SHostWnd: a top-level window that draws a tree of elements, made from a layout resource
// ("LAYOUT:main"). The host is the root element itself; it paints the tree with cairo, routes
// mouse and keys to the elements, runs their timers, capture and focus, its accelerators, its
// animation timeline, its tooltip and the drop targets of its elements.
//
// Derived windows handle native messages by overriding ProcessWindowMessage and calling the
// base for what they leave: a handler is entered with the message marked handled and calls
// SetMsgHandled(false) to pass it on.

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/soui/accelerator.h"
#include "platform/soui/drop_target_dispatcher.h"
#include "platform/soui/focus_manager.h"
#include "platform/soui/tooltip.h"
#include "platform/soui/window.h"
#include "platform/win32/window_types.h"

namespace SOUI {

class SMessageLoop;

class ITimelineHandler {
public:
    virtual ~ITimelineHandler() = default;
    // Called about every 10 ms while registered.
    virtual void OnNextFrame() = 0;
};

class SHostWnd : public SWindow {
public:
    static constexpr const wchar_t* kClassName = L"hostwnd";
    static constexpr UINT kTimelineIntervalMs = 10;

    // `layout` names the layout resource ("LAYOUT:dlg_main", or a layout name alone).
    explicit SHostWnd(std::wstring layout = L"");
    ~SHostWnd() override;

    const wchar_t* GetObjectClass() const override { return kClassName; }

    // A size of 0 takes the layout's size. Null when the layout cannot be loaded or built;
    // the application's LastError says why (file and line).
    HWND Create(HWND parent, DWORD style, DWORD ex_style, int x, int y, int width, int height);
    HWND Create(HWND parent, int x = 0, int y = 0, int width = 0, int height = 0);
    HWND GetHwnd() const { return hwnd_; }
    BOOL DestroyWindow();
    BOOL ShowWindow(int command);

    // The native message map; TRUE when the message was handled, with its result.
    virtual BOOL ProcessWindowMessage(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam, LRESULT& result);

    // Window attributes at run time: "title", "translucent", "alpha", "minsize", "toolWindow",
    // "appWnd", "resize", "size", "width", "height". S_FALSE for other names.
    HRESULT SetHostAttribute(std::wstring_view name, std::wstring_view value);
    bool IsTranslucent() const { return translucent_; }
    // The layout's minimum size at a scale; (0,0) when it sets none.
    CSize GetMinSize(int scale) const;
    // Where a point of the client area lies for the window system: on a resizable window
    // without a frame, the band along its edges is a border (HTLEFT … HTBOTTOMRIGHT) that a
    // press drags and that shows the edge's cursor; HTCLIENT elsewhere.
    int HitTestBorder(CPoint point) const;

    int GetHostScale() const { return scale_; }
    // 100–300 percent; every dp value of the tree follows. The message UM_SETSCALE does the same.
    void SetHostScale(int scale);

    // Lays out what is out of date and paints the tree into `rt` (for screenshots and benchmarks).
    void UpdateLayout();
    void RenderTo(SRenderTarget& rt, const CRect& dirty);

    SFocusManager& GetFocusManager() { return focus_; }
    // Whether focused elements draw their focus frame: only once the keyboard has been used in
    // the window, until the next press of a mouse button there.
    bool ShowsFocusFrames() const { return focus_frames_shown_; }
    SAcceleratorMgr& GetAcceleratorMgr() { return accelerators_; }
    IToolTip* GetToolTip() const { return tooltip_; }
    // Puts `tooltip` in place of the host's tooltip, as a filter of `loop`; the previous one
    // leaves its loop and goes back to the caller, who destroys it. Null leaves no tooltip.
    IToolTip* ReplaceToolTip(IToolTip* tooltip, SMessageLoop* loop);
    // What the window registers with ::RegisterDragDrop so that drags reach its elements' targets.
    IDropTarget* GetDropTarget() { return &drop_target_; }
    BOOL RegisterDragDrop(SWindow* element, IDropTarget* target);
    BOOL RevokeDragDrop(SWindow* element);
    void RegisterTimelineHandler(ITimelineHandler* handler);
    void UnregisterTimelineHandler(ITimelineHandler* handler);
    bool HasTimelineHandler(const ITimelineHandler* handler) const;

    // The desktop's input method keeps its composition and candidate windows just below `caret`
    // (client coordinates) and clear of it.
    void PlaceInputMethod(const CRect& caret);

    // True from the moment the window exists and its tree is built until the window goes.
    bool IsTreeReady() const { return tree_ready_; }

    // Services of the elements of the tree.
    void InvalidateHostRect(const CRect& rect);
    void ScheduleRelayout();
    bool SetElementTimer(SWindow* element, UINT id, UINT elapse_ms);
    void KillElementTimer(SWindow* element, UINT id);
    void SetElementCapture(SWindow* element);
    SWindow* GetElementCapture() const { return capture_; }
    SWindow* GetHoverElement() const { return hover_; }
    void OnElementGone(SWindow* element);
    void OnElementGoneTree(SWindow* element);
    void OnElementHidden(SWindow* element);
    // Events no element took end here.
    virtual bool OnFireEvent(EventArgs&) { return false; }

protected:
    // Called after WM_NCDESTROY, when the native window is gone.
    virtual void OnFinalMessage(HWND) {}
    // A key that neither the accelerators nor the focused element took.
    virtual bool OnUnhandledKey(UINT) { return false; }
    bool ProcessSwndMessage(UINT message, WPARAM wparam, LPARAM lparam, LRESULT& result) override;
    const std::wstring& LayoutName() const { return layout_name_; }

private:
    static LRESULT HostProc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam);
    LRESULT OnCreate(const CREATESTRUCTW& create);
    void OnDestroy();
    void OnPaint();
    void RouteMouse(UINT message, WPARAM wparam, LPARAM lparam);
    void RouteWheel(WPARAM wparam, LPARAM lparam);
    void UpdateHover(SWindow* element);
    // Gives the tooltip the hovered element's tip at the point when it is another than the last.
    void UpdateTip(CPoint point);
    void DropTip();
    bool RouteKey(UINT message, WPARAM wparam, LPARAM lparam);
    void ShowFocusFrames(bool shown);
    bool OnSetCursor(LPARAM lparam);
    // Tells the window system the minimum size, so that the user's drags stop there.
    void TellMinSize();
    void OnNativeTimer(UINT_PTR id);
    CSize LayoutSize();

    std::wstring layout_name_;
    const class SXmlSource* layout_source_ = nullptr;
    HWND hwnd_ = nullptr;
    int scale_ = 100;
    bool translucent_ = false;
    std::wstring title_;
    SLayoutSize width_{0.0f};
    SLayoutSize height_{0.0f};
    SLayoutSize min_width_{0.0f};
    SLayoutSize min_height_{0.0f};
    DWORD extra_ex_style_ = 0;
    DWORD extra_style_ = 0;

    SWindow* hover_ = nullptr;
    SWindow* capture_ = nullptr;
    SFocusManager focus_{*this};
    bool focus_frames_shown_ = false;
    SAcceleratorMgr accelerators_;
    IToolTip* tooltip_ = nullptr;
    class SMessageLoop* tooltip_loop_ = nullptr;
    // The tip the tooltip was last given, while it holds one.
    std::optional<TipId> tip_;
    CRect tip_rect_;
    std::wstring tip_text_;
    SDropTargetDispatcher drop_target_{*this};
    bool relayout_posted_ = false;
    bool tree_ready_ = false;

    struct ElementTimer {
        SWindow* element;
        UINT id;
    };
    std::map<UINT_PTR, ElementTimer> timers_;
    UINT_PTR next_timer_ = 0x40000000;
    std::vector<ITimelineHandler*> timeline_;
};

}  // namespace SOUI
