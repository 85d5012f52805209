/*
 * Hosts a tree of drawn elements in one native window: it builds the tree from a layout document
 * and turns window messages into layout, painting and input calls on elements. Create loads the
 * layout and reads the window attributes before the window exists; CreateWindowExW then enters
 * HostProc, which ties window and object together on WM_NCCREATE, and WM_CREATE builds and places
 * the children. From then on ProcessWindowMessage answers messages, and what it declines goes to
 * DefWindowProcW. Hover, capture, timers and timeline handlers are kept as raw pointers, so an
 * element leaving the tree has to pass through OnElementGone before the next message arrives.
 */
#include "platform/soui/host_wnd.h"

#include <algorithm>

#include "platform/soui/application.h"
#include "platform/soui/attribute_text.h"
#include "platform/soui/message_loop.h"
#include "platform/soui/tooltip.h"
#include "platform/soui/xml_source.h"
#include "platform/win32/cursor.h"
#include "platform/win32/display.h"
#include "platform/win32/input.h"
#include "platform/win32/input_method.h"
#include "platform/win32/message_loop.h"
#include "platform/win32/paint.h"
#include "platform/win32/timer.h"
#include "platform/win32/window.h"

namespace SOUI {

namespace {

// Posted to itself when the tree's layout went out of date outside painting.
constexpr UINT UM_RELAYOUT = WM_USER + 1001;
// Shares the native id space with the element timers, which WM_TIMER tells apart by this value;
// next_timer_ must not count up to it.
constexpr UINT_PTR kTimelineTimer = 0x3FFFFFFF;

// Create calls this for each window, so a name that is already registered returns early and keeps
// the procedure it was first given.
void RegisterHostClass(const std::wstring& name, WNDPROC proc) {
    WNDCLASSEXW existing;
    if (GetClassInfoExW(nullptr, name.c_str(), &existing)) return;
    WNDCLASSEXW window_class;
    // Without this style a second quick press arrives as another button-down message, and the
    // double-click messages that RouteMouse passes on would not come.
    window_class.style = CS_DBLCLKS;
    window_class.lpfnWndProc = proc;
    window_class.lpszClassName = name.c_str();
    RegisterClassExW(&window_class);
}

// Key messages carry the generic codes for Shift, Ctrl and Alt; the left and right codes are
// listed as well, so either form counts.
bool IsModifierKey(UINT key) {
    switch (key) {
        case VK_SHIFT:
        case VK_CONTROL:
        case VK_MENU:
        case VK_LSHIFT:
        case VK_RSHIFT:
        case VK_LCONTROL:
        case VK_RCONTROL:
        case VK_LMENU:
        case VK_RMENU:
        case VK_LWIN:
        case VK_RWIN: return true;
        default: return false;
    }
}

}  // namespace

// The name is only kept here; Create loads the document, and an empty name gives a window without
// a layout.
SHostWnd::SHostWnd(std::wstring layout) : layout_name_(std::move(layout)) {}

// DestroyWindow sends WM_DESTROY and WM_NCDESTROY before it returns, so OnDestroy still runs on a
// live object with its tree in place.
SHostWnd::~SHostWnd() {
    if (hwnd_ && IsWindow(hwnd_)) ::DestroyWindow(hwnd_);
    // The children go while the host's services still exist.
    DestroyAllChildren();
}

// A bare popup without caption or frame. If the layout asks for resize, extra_style_ adds the
// thick frame and HitTestBorder provides the borders to grab.
HWND SHostWnd::Create(HWND parent, int x, int y, int width, int height) {
    return Create(parent, WS_POPUP | WS_CLIPCHILDREN, 0, x, y, width, height);
}

// Returns null on failure; a layout that does not load or a refused window attribute also leaves a
// message in the application's last error. A width or height of 0 is filled in by OnCreate from
// the layout.
HWND SHostWnd::Create(HWND parent, DWORD style, DWORD ex_style, int x, int y, int width, int height) {
    SApplication& app = SApplication::Get();
    pugi::xml_node soui;
    if (!layout_name_.empty()) {
        std::wstring error;
        layout_source_ = app.LoadXml(ResourceId::Parse(layout_name_), error);
        if (!layout_source_) {
            app.SetLastError(L"cannot create the window " + layout_name_ + L": " + error);
            return nullptr;
        }
        soui = layout_source_->doc().document_element();
        for (const auto& a : soui.attributes()) {
            // Only a refused value stops the creation: a name SetHostAttribute does not know gives
            // S_FALSE, which FAILED does not count. On a first Create hwnd_ is still null, so
            // title and styles are stored for the CreateWindowExW call below.
            if (FAILED(SetHostAttribute(FromUtf8(a.name()), app.ResolveValue(FromUtf8(a.value()))))) {
                app.SetLastError(layout_source_->Where(soui) + L": window attribute " + FromUtf8(a.name()) + L"=\"" +
                                 FromUtf8(a.value()) + L"\" refused");
                return nullptr;
            }
        }
    }
    RegisterHostClass(app.HostClassName(), &SHostWnd::HostProc);
    if (translucent_) ex_style |= WS_EX_LAYERED;
    // The last argument hands the object to HostProc. OnCreate has already run when this returns,
    // and a layout it could not build makes the result null.
    const HWND hwnd = CreateWindowExW(ex_style | extra_ex_style_, app.HostClassName().c_str(), title_.c_str(),
                                      style | extra_style_, x, y, width, height, parent, nullptr, nullptr, this);
    return hwnd;
}

LRESULT SHostWnd::HostProc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
    if (message == WM_NCCREATE) {
        auto* create = reinterpret_cast<CREATESTRUCTW*>(lparam);
        auto* host = static_cast<SHostWnd*>(create->lpCreateParams);
        host->hwnd_ = hwnd;
        SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(host));
    }
    auto* host = reinterpret_cast<SHostWnd*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    // Some messages, WM_GETMINMAXINFO for one, can arrive before WM_NCCREATE, when no object is
    // attached yet.
    if (!host) return DefWindowProcW(hwnd, message, wparam, lparam);
    LRESULT result = 0;
    // Messages nest: a SetWindowPos inside a handler sends WM_SIZE through here before it returns.
    // The flag is saved and put back so that the inner message does not change the outer one's
    // answer.
    const bool outer = host->IsMsgHandled();
    host->SetMsgHandled(true);
    const BOOL handled = host->ProcessWindowMessage(hwnd, message, wparam, lparam, result);
    host->SetMsgHandled(outer);
    if (!handled) result = DefWindowProcW(hwnd, message, wparam, lparam);
    // This is the last message a window gets. The links in both directions are cut before
    // OnFinalMessage, and the host is not touched after it; keep that call last.
    if (message == WM_NCDESTROY) {
        SetWindowLongPtrW(hwnd, GWLP_USERDATA, 0);
        host->hwnd_ = nullptr;
        host->OnFinalMessage(hwnd);
    }
    return result;
}

// TRUE means the message is done and result is its answer. On FALSE, HostProc calls DefWindowProcW
// and its return value replaces result.
BOOL SHostWnd::ProcessWindowMessage(HWND, UINT message, WPARAM wparam, LPARAM lparam, LRESULT& result) {
    result = 0;
    switch (message) {
        case WM_CREATE: result = OnCreate(*reinterpret_cast<CREATESTRUCTW*>(lparam)); return TRUE;
        case WM_DESTROY: OnDestroy(); return FALSE;
        case WM_SIZE: {
            // The window's own rectangle: a WM_SIZE queued while the window was being made can
            // carry a size that no longer holds.
            RECT client;
            ::GetClientRect(hwnd_, &client);
            Move(client);
            ::InvalidateRect(hwnd_, nullptr, FALSE);
            return TRUE;
        }
        case WM_NCHITTEST: {
            // The point comes in screen coordinates and is read as signed, since a monitor to the
            // left of or above the primary one has negative coordinates.
            POINT point{GET_X_LPARAM(lparam), GET_Y_LPARAM(lparam)};
            ScreenToClient(hwnd_, &point);
            result = HitTestBorder(CPoint(point.x, point.y));
            return TRUE;
        }
        case WM_PAINT: OnPaint(); return TRUE;
        // Claims the background as erased: RenderTo fills the whole dirty rectangle itself, and a
        // separate erase would only flicker.
        case WM_ERASEBKGND: result = 1; return TRUE;
        case UM_RELAYOUT:
            // Cleared before the layout runs, so that a relayout requested while it runs can post
            // a new message instead of being dropped by ScheduleRelayout.
            relayout_posted_ = false;
            UpdateLayout();
            return TRUE;
        case UM_SETSCALE: SetHostScale(static_cast<int>(wparam)); return TRUE;
        case UM_GETSCALE: result = scale_; return TRUE;
        case WM_MOUSEMOVE:
        case WM_LBUTTONDOWN:
        case WM_LBUTTONUP:
        case WM_LBUTTONDBLCLK:
        case WM_RBUTTONDOWN:
        case WM_RBUTTONUP:
        case WM_RBUTTONDBLCLK:
        case WM_MBUTTONDOWN:
        case WM_MBUTTONUP: RouteMouse(message, wparam, lparam); return TRUE;
        case WM_MOUSEWHEEL: RouteWheel(wparam, lparam); return TRUE;
        case WM_MOUSELEAVE: UpdateHover(nullptr); return TRUE;
        case WM_CAPTURECHANGED:
            // The lparam is the window that gains the capture. When SetElementCapture gives it up
            // on purpose, capture_ is already null and nothing happens here; otherwise the element
            // lost it from outside and must not stay drawn as pressed. capture_ is cleared first
            // so that the state change runs with no capture in force.
            if (reinterpret_cast<HWND>(lparam) != hwnd_ && capture_) {
                SWindow* lost = capture_;
                capture_ = nullptr;
                lost->ModifyState(0, WndState_PushDown, true);
            }
            return TRUE;
        case WM_SETCURSOR: result = OnSetCursor(lparam); return result != 0;
        case WM_KEYDOWN:
        case WM_SYSKEYDOWN:
        case WM_KEYUP:
        case WM_SYSKEYUP:
        // A key that nobody takes returns FALSE and reaches DefWindowProcW, which keeps system
        // keys such as Alt+F4 working.
        case WM_CHAR: return RouteKey(message, wparam, lparam);
        case WM_ACTIVATE:
            // The focused element loses the focus while another window is in front, and gets it back.
            if (LOWORD(wparam) == WA_INACTIVE)
                focus_.StoreFocus();
            else
                focus_.RestoreFocus();
            SetMsgHandled(false);
            return FALSE;
        // The focused element knows where its caret is, so it places the input method's windows
        // and shows the text being composed.
        case WM_IME_STARTCOMPOSITION:
        case WM_IME_COMPOSITION:
        case WM_IME_ENDCOMPOSITION: {
            BOOL handled = FALSE;
            if (SWindow* focused = focus_.GetFocusedElement())
                result = focused->SSendMessage(message, wparam, lparam, &handled);
            return handled;
        }
        case WM_TIMER:
            // A WM_TIMER already in the queue can outlive KillTimer. The lookup drops such a late
            // one, for which timers_.at in OnNativeTimer would throw.
            if (wparam == kTimelineTimer || timers_.contains(wparam)) {
                OnNativeTimer(wparam);
                return TRUE;
            }
            return FALSE;
        default: return FALSE;
    }
}

// The scale can also be sent to the host as an element, not just to its window; both ways end in
// SetHostScale.
bool SHostWnd::ProcessSwndMessage(UINT message, WPARAM wparam, LPARAM lparam, LRESULT& result) {
    if (message == UM_SETSCALE) {
        SetHostScale(static_cast<int>(wparam));
        return true;
    }
    return SWindow::ProcessSwndMessage(message, wparam, lparam, result);
}

// Runs inside CreateWindowExW, and returning -1 makes that call fail. The order counts: the
// children must exist before LayoutSize can measure them, and the tree gets its rectangle before
// NotifyContainerReady announces it.
LRESULT SHostWnd::OnCreate(const CREATESTRUCTW& create) {
    SetContainerForTree(this);
    if (layout_source_) {
        const pugi::xml_node root = layout_source_->doc().document_element().child("root");
        if (!InitFromXml(root, layout_source_)) return -1;
    }
    // Only the missing side comes from the layout: created as 400 x 0 with a layout size of 300 x
    // 200, the window becomes 400 x 200.
    if (create.cx == 0 || create.cy == 0) {
        const CSize size = LayoutSize();
        SetWindowPos(hwnd_, nullptr, 0, 0, create.cx ? create.cx : size.cx, create.cy ? create.cy : size.cy,
                     SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
    TellMinSize();
    RECT client;
    ::GetClientRect(hwnd_, &client);
    Move(client);
    tree_ready_ = true;
    NotifyContainerReady();
    if (ITooltipFactory* factory = SApplication::Get().GetTooltipFactory()) {
        tooltip_ = factory->CreateToolTip(hwnd_);
        // The loop is remembered because the filter has to be removed later from the same loop it
        // was added to.
        tooltip_loop_ = SMessageLoop::Current() ? SMessageLoop::Current() : &SApplication::Get().GetMsgLoop();
        if (tooltip_) tooltip_loop_->AddMessageFilter(tooltip_);
    }
    return 0;
}

// Swaps the tooltip and moves the message filter along. The previous one is returned undestroyed,
// so it is the caller's to deal with; the new one is destroyed by OnDestroy unless it is replaced
// again. Resetting tip_ makes the next mouse move tell the new tooltip its text.
IToolTip* SHostWnd::ReplaceToolTip(IToolTip* tooltip, SMessageLoop* loop) {
    IToolTip* previous = tooltip_;
    if (previous && tooltip_loop_) tooltip_loop_->RemoveMessageFilter(previous);
    tip_.reset();
    tooltip_ = tooltip;
    tooltip_loop_ = tooltip ? loop : nullptr;
    if (tooltip_ && tooltip_loop_) tooltip_loop_->AddMessageFilter(tooltip_);
    return previous;
}

// Called on WM_DESTROY, while hwnd_ is still valid for KillTimer. It drops the references into the
// tree but leaves the elements themselves, which the destructor removes.
void SHostWnd::OnDestroy() {
    tree_ready_ = false;
    if (tooltip_) {
        // Unhooked before it is destroyed, or the loop would go on calling a filter that is gone.
        tooltip_loop_->RemoveMessageFilter(tooltip_);
        SApplication::Get().GetTooltipFactory()->DestroyToolTip(tooltip_);
        tooltip_ = nullptr;
    }
    for (const auto& [native, timer] : timers_) ::KillTimer(hwnd_, native);
    timers_.clear();
    if (!timeline_.empty()) ::KillTimer(hwnd_, kTimelineTimer);
    timeline_.clear();
    hover_ = capture_ = nullptr;
    tip_.reset();
    focus_.SetFocusedElement(nullptr);
}

// Each side is decided alone: a specified size above zero is converted at the current scale,
// anything else takes the measured content. With a width of 300 and no height, the width is 300
// scaled and the height is what the content needs, with the primary screen's size as the room
// offered.
CSize SHostWnd::LayoutSize() {
    const CSize desired = GetDesiredSize(GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN));
    auto axis = [&](const SLayoutSize& size, LONG wrapped) {
        return size.IsSpecified() && size.value > 0 ? size.ToPixels(scale_) : wrapped;
    };
    return CSize(axis(width_, desired.cx), axis(height_, desired.cy));
}

// --- attributes of the window ----------------------------------------------------------------

HRESULT SHostWnd::SetHostAttribute(std::wstring_view name, std::wstring_view value) {
    // Gives S_OK when applied, E_INVALIDARG for a value it cannot use and S_FALSE for a name that
    // is not a window attribute. Once the window exists, a change takes effect on it at once.
    const SizeUnit unit = SApplication::Get().GetDefaultUnit();
    // Changes the stored bits for a later Create and, if there is a window, its live style too.
    // Which style word to patch is told by the address of styles, so pass extra_style_ or
    // extra_ex_style_ itself, not a copy.
    auto set_style = [&](DWORD& styles, DWORD bit) {
        styles = ParseBool(value) ? (styles | bit) : (styles & ~bit);
        if (hwnd_) {
            const int index = &styles == &extra_ex_style_ ? GWL_EXSTYLE : GWL_STYLE;
            const LONG_PTR now = GetWindowLongPtrW(hwnd_, index);
            SetWindowLongPtrW(hwnd_, index, ParseBool(value) ? (now | bit) : (now & ~static_cast<LONG_PTR>(bit)));
        }
        return S_OK;
    };
    if (EqualsNoCase(name, L"title")) {
        title_ = std::wstring(value);
        if (hwnd_) SetWindowTextW(hwnd_, title_.c_str());
        return S_OK;
    }
    if (EqualsNoCase(name, L"translucent")) {
        translucent_ = ParseBool(value);
        if (hwnd_) {
            const LONG_PTR ex = GetWindowLongPtrW(hwnd_, GWL_EXSTYLE);
            SetWindowLongPtrW(hwnd_, GWL_EXSTYLE, translucent_ ? (ex | WS_EX_LAYERED) : (ex & ~WS_EX_LAYERED));
            ::InvalidateRect(hwnd_, nullptr, FALSE);
        }
        return S_OK;
    }
    if (EqualsNoCase(name, L"alpha")) {
        const auto alpha = ParseInteger(value);
        if (!alpha || *alpha < 0 || *alpha > 255) return E_INVALIDARG;
        if (hwnd_) SetLayeredWindowAttributes(hwnd_, 0, static_cast<BYTE>(*alpha), LWA_ALPHA);
        return S_OK;
    }
    if (EqualsNoCase(name, L"toolWindow")) return set_style(extra_ex_style_, WS_EX_TOOLWINDOW);
    if (EqualsNoCase(name, L"appWnd")) return set_style(extra_ex_style_, WS_EX_APPWINDOW);
    if (EqualsNoCase(name, L"resize")) return set_style(extra_style_, WS_THICKFRAME | WS_MAXIMIZEBOX);
    // Both parts are parsed before either is stored, so a value such as "100,abc" is refused and
    // leaves the old pair whole.
    auto parse_pair = [&](SLayoutSize& w, SLayoutSize& h) -> HRESULT {
        const auto parts = SplitList(value, L',');
        if (parts.size() != 2) return E_INVALIDARG;
        const auto pw = SLayoutSize::Parse(parts[0], unit), ph = SLayoutSize::Parse(parts[1], unit);
        if (!pw || !ph) return E_INVALIDARG;
        w = *pw;
        h = *ph;
        return S_OK;
    };
    // Without a window there is nothing to do: the stored size is read by LayoutSize when OnCreate
    // has a side to fill in.
    auto resize = [&]() {
        if (!hwnd_) return;
        const CSize size = LayoutSize();
        SetWindowPos(hwnd_, nullptr, 0, 0, size.cx, size.cy, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    };
    if (EqualsNoCase(name, L"minsize")) {
        const HRESULT hr = parse_pair(min_width_, min_height_);
        if (hr == S_OK && hwnd_) TellMinSize();
        return hr;
    }
    if (EqualsNoCase(name, L"size")) {
        const HRESULT hr = parse_pair(width_, height_);
        if (hr == S_OK) resize();
        return hr;
    }
    if (EqualsNoCase(name, L"width") || EqualsNoCase(name, L"height")) {
        const auto size = SLayoutSize::Parse(value, unit);
        if (!size) return E_INVALIDARG;
        (EqualsNoCase(name, L"width") ? width_ : height_) = *size;
        resize();
        return S_OK;
    }
    return S_FALSE;
}

// A side that was not specified counts as 0, which sets no lower limit.
CSize SHostWnd::GetMinSize(int scale) const {
    return CSize(min_width_.IsSpecified() ? min_width_.ToPixels(scale) : 0,
                 min_height_.IsSpecified() ? min_height_.ToPixels(scale) : 0);
}

// The scale is held to 100 to 300, so 50 becomes 100 and 400 becomes 300, and the comparison is
// made after that: asking for 50 at scale 100 changes nothing. scale_ is stored before
// TellMinSize, which reads it.
void SHostWnd::SetHostScale(int scale) {
    scale = std::clamp(scale, 100, 300);
    if (scale == scale_) return;
    scale_ = scale;
    if (hwnd_) TellMinSize();
    OnLayoutTreeScale(scale);
    RequestRelayout();
    if (hwnd_) ::InvalidateRect(hwnd_, nullptr, FALSE);
}

// --- painting --------------------------------------------------------------------------------

void SHostWnd::UpdateLayout() {
    // Costs one check while the layout is clean, so painting and the posted message can both call
    // it.
    if (layout_dirty_) UpdateChildrenPosition();
}

// Nothing has erased the background by now, so the dirty area is reset before the elements draw:
// cleared for a translucent window, opaque white for any other.
void SHostWnd::RenderTo(SRenderTarget& rt, const CRect& dirty) {
    UpdateLayout();
    if (translucent_)
        rt.Clear(dirty);
    else
        rt.FillSolidRect(dirty, RGBA(255, 255, 255, 255));
    Draw(rt, dirty);
}

void SHostWnd::OnPaint() {
    // Done before BeginPaint collects the update region, so that areas the layout invalidates are
    // part of this paint.
    UpdateLayout();
    PAINTSTRUCT paint;
    HDC dc = BeginPaint(hwnd_, &paint);
    // BeginPaint and EndPaint run even if there is no cairo context to draw with; a region left
    // invalid would bring WM_PAINT back again and again.
    if (cairo_t* cr = velmora::win32::CairoOfWindowDC(dc)) {
        SRenderTarget rt(cr);
        RenderTo(rt, paint.rcPaint);
    }
    EndPaint(hwnd_, &paint);
}

void SHostWnd::InvalidateHostRect(const CRect& rect) {
    if (hwnd_) ::InvalidateRect(hwnd_, &rect, FALSE);
}

void SHostWnd::ScheduleRelayout() {
    // Many changes in a row share one posted message; the flag stays set until UM_RELAYOUT is
    // handled.
    if (!hwnd_ || relayout_posted_) return;
    relayout_posted_ = true;
    PostMessageW(hwnd_, UM_RELAYOUT, 0, 0);
}

// --- input -----------------------------------------------------------------------------------

void SHostWnd::UpdateHover(SWindow* element) {
    // Moves within one element stop here, so WM_MOUSELEAVE and WM_MOUSEHOVER go out only when the
    // hover changes hands.
    if (element == hover_) return;
    SWindow* old = hover_;
    // Stored before any message is sent, because a handler may call back into this method; the
    // check after the leave message relies on it.
    hover_ = element;
    if (old) old->SSendMessage(WM_MOUSELEAVE);
    if (hover_ != element) return;  // the old element's handler moved the hover on
    if (!element) {
        DropTip();
        return;
    }
    element->SSendMessage(WM_MOUSEHOVER);
    TRACKMOUSEEVENT track;
    track.dwFlags = TME_LEAVE;
    track.hwndTrack = hwnd_;
    TrackMouseEvent(&track);
}

void SHostWnd::UpdateTip(CPoint point) {
    SwndToolTipInfo info;
    if (!tooltip_ || !hover_ || !hover_->OnUpdateToolTip(point, info) || info.text.empty()) {
        DropTip();
        return;
    }
    // An element may hold several tips (a list's items, its rows' elements); each new one is
    // told once.
    const TipId id{static_cast<DWORD>(reinterpret_cast<std::uintptr_t>(hwnd_)),
                   static_cast<DWORD>(reinterpret_cast<std::uintptr_t>(hover_)), info.cookie};
    // Text and rectangle are compared along with the id, since an element can change either under
    // the same cookie. Without this check each mouse move would set the tip again.
    if (tip_ == id && tip_rect_ == info.rect && tip_text_ == info.text) return;
    tip_ = id;
    tip_rect_ = info.rect;
    tip_text_ = info.text;
    tooltip_->SetTip(id, info.rect, info.text, scale_);
}

void SHostWnd::DropTip() {
    // With no tip set there is nothing to drop, so callers need not check first.
    if (!tip_) return;
    tip_.reset();
    if (tooltip_) tooltip_->DropTip();
}

// Takes a client point and names the resize border under it, or HTCLIENT when there is none. It
// serves a window that has WS_THICKFRAME without a full caption and is neither maximized nor
// minimized.
int SHostWnd::HitTestBorder(CPoint point) const {
    if (!hwnd_ || IsZoomed(hwnd_) || IsIconic(hwnd_)) return HTCLIENT;
    const auto style = static_cast<DWORD>(GetWindowLongPtrW(hwnd_, GWL_STYLE));
    // A framed window is resized by its frame.
    if (!(style & WS_THICKFRAME) || (style & WS_CAPTION) == WS_CAPTION) return HTCLIENT;
    RECT client;
    ::GetClientRect(hwnd_, &client);
    const CRect r(client);
    if (!r.PtInRect(point)) return HTCLIENT;
    // With a band of 5 pixels the corners reach 15. In a 400 x 300 client area, (2, 10) is in the
    // left band and within 15 of the top, so it is the top left corner; (2, 100) is plain left,
    // and (397, 100) is right, as that band begins at 395.
    const int band = SLayoutSize{5.0f}.ToPixels(scale_);
    const int corner = 3 * band;  // corners are grabbed a little along each side
    const bool left = point.x < r.left + band, right = point.x >= r.right - band;
    const bool top = point.y < r.top + band, bottom = point.y >= r.bottom - band;
    const bool near_left = point.x < r.left + corner, near_right = point.x >= r.right - corner;
    const bool near_top = point.y < r.top + corner, near_bottom = point.y >= r.bottom - corner;
    // Corners are tested before sides, because a point in a corner lies in a side's band too and
    // would otherwise resize in one direction only.
    if ((top && near_left) || (left && near_top)) return HTTOPLEFT;
    if ((top && near_right) || (right && near_top)) return HTTOPRIGHT;
    if ((bottom && near_left) || (left && near_bottom)) return HTBOTTOMLEFT;
    if ((bottom && near_right) || (right && near_bottom)) return HTBOTTOMRIGHT;
    if (left) return HTLEFT;
    if (right) return HTRIGHT;
    if (top) return HTTOP;
    if (bottom) return HTBOTTOM;
    return HTCLIENT;
}

// Needs hwnd_. The limit is passed on in pixels, so it has to be sent again whenever the scale or
// the minsize attribute changes.
void SHostWnd::TellMinSize() {
    const CSize least = GetMinSize(scale_);
    velmora::win32::SetMinTrackSize(hwnd_, SIZE{least.cx, least.cy});
}

// An element with the capture gets the mouse wherever the pointer is, border included; otherwise
// the message goes to the element under the point.
void SHostWnd::RouteMouse(UINT message, WPARAM wparam, LPARAM lparam) {
    const CPoint point(GET_X_LPARAM(lparam), GET_Y_LPARAM(lparam));
    if (!capture_) {
        // The border belongs to the window system: a press there resizes the window.
        if (const int border = HitTestBorder(point); border != HTCLIENT) {
            if (message == WM_MOUSEMOVE) UpdateHover(nullptr);
            if (message == WM_LBUTTONDOWN) {
                POINT screen{point.x, point.y};
                ClientToScreen(hwnd_, &screen);
                // The hit codes from HTLEFT on run in the same order as the sizing directions from
                // WMSZ_LEFT on, so an offset converts them: HTTOPLEFT is 13, and 13 - 10 + 1 gives
                // 4, WMSZ_TOPLEFT.
                SendMessageW(hwnd_, WM_SYSCOMMAND, SC_SIZE | static_cast<WPARAM>(border - HTLEFT + WMSZ_LEFT),
                             MAKELPARAM(screen.x, screen.y));
            }
            // Border messages end here for the other buttons too; elements under the band do not
            // see them.
            return;
        }
    }
    SWindow* under = HitTest(point);
    // During a capture the hover is either the capturing element or nothing: dragging from a
    // pressed button onto its neighbour does not light up the neighbour.
    if (message == WM_MOUSEMOVE) UpdateHover(capture_ ? (under == capture_ ? capture_ : nullptr) : under);
    SWindow* target = capture_ ? capture_ : under;
    if (IsButtonPress(message)) ShowFocusFrames(false);
    // A disabled target swallows the message; it is not offered to the parent. Pressing on an
    // element that cannot take the focus leaves the focus where it was.
    if (target && !target->IsDisabled(true)) {
        if (IsButtonPress(message) && target->IsFocusable()) focus_.SetFocusedElement(target);
        target->SSendMessage(message, wparam, lparam);
    }
    // Once the element has seen the move, which tells it what is under the pointer.
    if (message == WM_MOUSEMOVE) UpdateTip(point);
}

void SHostWnd::RouteWheel(WPARAM wparam, LPARAM lparam) {
    // Unlike the other mouse messages, the wheel carries screen coordinates.
    POINT point{GET_X_LPARAM(lparam), GET_Y_LPARAM(lparam)};
    ScreenToClient(hwnd_, &point);
    // Elements get the point in client coordinates; the innermost one that scrolls takes it.
    for (SWindow* w = HitTest(CPoint(point.x, point.y)); w; w = w->GetParent()) {
        // A disabled element is passed over, but the walk goes on to its parent.
        if (w->IsDisabled(true)) continue;
        BOOL handled = FALSE;
        w->SSendMessage(WM_MOUSEWHEEL, wparam, MAKELPARAM(point.x, point.y), &handled);
        if (handled) return;
    }
}

void SHostWnd::ShowFocusFrames(bool shown) {
    // RouteKey asks for the frames on each ordinary key press; without this check every one would
    // redraw the whole window.
    if (focus_frames_shown_ == shown) return;
    focus_frames_shown_ = shown;
    // the focused element may sit in a focus scope of its own (a list's row): all is drawn anew
    Invalidate();
}

// A key press is offered in turn to the accelerators, Tab navigation, the focused element and
// OnUnhandledKey, and the first to take it ends the search. Characters and key releases go to the
// focused element alone. The system variants are sent on as WM_KEYDOWN and WM_KEYUP, so elements
// need to handle just one form.
bool SHostWnd::RouteKey(UINT message, WPARAM wparam, LPARAM lparam) {
    const auto key = static_cast<UINT>(wparam);
    // as on the desktop: a key, not a modifier held for a click, shows where the focus is
    if ((message == WM_KEYDOWN || message == WM_SYSKEYDOWN) && !IsModifierKey(key)) ShowFocusFrames(true);
    SWindow* focused = focus_.GetFocusedElement();
    if (message == WM_CHAR || message == WM_KEYUP || message == WM_SYSKEYUP) {
        BOOL handled = FALSE;
        if (focused) focused->SSendMessage(message == WM_SYSKEYUP ? WM_KEYUP : message, wparam, lparam, &handled);
        return handled;
    }
    // Asked before anything else, as the answer decides whether Enter and Tab belong to the
    // focused element. With no focus both keep their general meaning.
    const UINT wants = focused ? focused->OnGetDlgCode() : 0;
    // An edit that takes Enter for a new line has it before a default button's accelerator.
    const bool edit_takes_return = key == VK_RETURN && (wants & SC_WANTRETURN);
    if (!edit_takes_return && accelerators_.Process(SAccelerator::FromKeyboard(static_cast<WORD>(key)))) return true;
    // GetKeyState sets the high bit while a key is down, which makes the result negative:
    // Shift+Tab passes true.
    if (key == VK_TAB && !(wants & SC_WANTTAB)) return focus_.MoveFocus(GetKeyState(VK_SHIFT) < 0);
    if (focused) {
        BOOL handled = FALSE;
        focused->SSendMessage(WM_KEYDOWN, wparam, lparam, &handled);
        if (handled) return true;
    }
    return OnUnhandledKey(key);
}

bool SHostWnd::OnSetCursor(LPARAM lparam) {
    // Outside the client area the message is declined, and DefWindowProcW picks the cursor for the
    // frame.
    if (LOWORD(lparam) != HTCLIENT) return false;
    POINT point;
    // WM_SETCURSOR carries no position, so the pointer is asked for it.
    GetCursorPos(&point);
    ScreenToClient(hwnd_, &point);
    if (!capture_) {
        switch (HitTestBorder(CPoint(point.x, point.y))) {
            case HTLEFT:
            case HTRIGHT: SetCursor(LoadCursorW(nullptr, IDC_SIZEWE)); return true;
            case HTTOP:
            case HTBOTTOM: SetCursor(LoadCursorW(nullptr, IDC_SIZENS)); return true;
            case HTTOPLEFT:
            case HTBOTTOMRIGHT: SetCursor(LoadCursorW(nullptr, IDC_SIZENWSE)); return true;
            case HTTOPRIGHT:
            case HTBOTTOMLEFT: SetCursor(LoadCursorW(nullptr, IDC_SIZENESW)); return true;
            default: break;
        }
    }
    // An element that holds the capture also decides the cursor when the pointer has left it.
    SWindow* element = capture_ ? capture_ : HitTest(CPoint(point.x, point.y));
    const HCURSOR cursor =
        SApplication::Get().LoadCursor(element ? element->GetCursorName(CPoint(point.x, point.y)) : L"");
    SetCursor(cursor ? cursor : LoadCursorW(nullptr, IDC_ARROW));
    return true;
}

// Takes the caret in client coordinates. The candidate list starts at the caret's lower left
// corner and is told to keep clear of the caret itself: for a caret from (100, 20) to (102, 36)
// that corner is (100, 36).
void SHostWnd::PlaceInputMethod(const CRect& caret) {
    if (!hwnd_) return;
    const POINT below{caret.left, caret.bottom};
    const HIMC context = ImmGetContext(hwnd_);
    const CANDIDATEFORM candidate{0, CFS_EXCLUDE, below, caret};
    ImmSetCandidateWindow(context, &candidate);
    const COMPOSITIONFORM composition{CFS_POINT, below, caret};
    ImmSetCompositionWindow(context, &composition);
    ImmReleaseContext(hwnd_, context);
}

void SHostWnd::SetElementCapture(SWindow* element) {
    // Set before ReleaseCapture, which sends WM_CAPTURECHANGED at once; that handler would
    // otherwise treat a deliberate release as a loss. The GetCapture check below keeps a capture
    // held by another window from being released.
    capture_ = element;
    if (!hwnd_) return;
    if (element)
        ::SetCapture(hwnd_);
    else if (::GetCapture() == hwnd_)
        ::ReleaseCapture();
}

// --- timers and the timeline -----------------------------------------------------------------

bool SHostWnd::SetElementTimer(SWindow* element, UINT id, UINT elapse_ms) {
    if (!hwnd_) return false;
    // Elements choose their own ids, so two of them may both use 1; each pair of element and id
    // therefore gets a native id of its own. A known pair reuses its native id, and SetTimer then
    // restarts that timer with the new interval. 0 means not found here, so next_timer_ must not
    // hand it out.
    UINT_PTR native = 0;
    for (const auto& [n, t] : timers_) {
        if (t.element == element && t.id == id) native = n;
    }
    if (!native) native = next_timer_++;
    timers_[native] = {element, id};
    return ::SetTimer(hwnd_, native, elapse_ms, nullptr) != 0;
}

void SHostWnd::KillElementTimer(SWindow* element, UINT id) {
    for (auto it = timers_.begin(); it != timers_.end(); ++it) {
        if (it->second.element == element && it->second.id == id) {
            if (hwnd_) ::KillTimer(hwnd_, it->first);
            timers_.erase(it);
            return;
        }
    }
}

void SHostWnd::OnNativeTimer(UINT_PTR id) {
    if (id == kTimelineTimer) {
        // A handler may register or unregister others during its frame, so the loop runs over a
        // copy. The lookup skips those removed meanwhile, which may no longer exist; those added
        // wait for the next tick.
        const auto handlers = timeline_;
        for (ITimelineHandler* handler : handlers) {
            if (std::find(timeline_.begin(), timeline_.end(), handler) != timeline_.end()) handler->OnNextFrame();
        }
        return;
    }
    // Copied, because the element may kill this timer while handling it, which erases the map
    // entry.
    const ElementTimer timer = timers_.at(id);
    timer.element->SSendMessage(WM_TIMER, timer.id);
}

BOOL SHostWnd::RegisterDragDrop(SWindow* element, IDropTarget* target) {
    // An element outside this host's tree is refused before the drop target hears of it.
    return IsWithin(element, this) && drop_target_.RegisterDragDrop(element, target);
}

BOOL SHostWnd::RevokeDragDrop(SWindow* element) { return drop_target_.RevokeDragDrop(element); }

void SHostWnd::RegisterTimelineHandler(ITimelineHandler* handler) {
    // A handler is held once however often it registers, so it gets one OnNextFrame per tick and a
    // single unregister removes it.
    if (std::find(timeline_.begin(), timeline_.end(), handler) != timeline_.end()) return;
    timeline_.push_back(handler);
    if (timeline_.size() == 1 && hwnd_) ::SetTimer(hwnd_, kTimelineTimer, kTimelineIntervalMs, nullptr);
}

bool SHostWnd::HasTimelineHandler(const ITimelineHandler* handler) const {
    return std::find(timeline_.begin(), timeline_.end(), handler) != timeline_.end();
}

void SHostWnd::UnregisterTimelineHandler(ITimelineHandler* handler) {
    const auto it = std::find(timeline_.begin(), timeline_.end(), handler);
    // An unknown handler is ignored, which lets OnElementGone call this for animated elements that
    // never registered.
    if (it == timeline_.end()) return;
    timeline_.erase(it);
    // No frames without animations: an idle host costs nothing.
    if (timeline_.empty() && hwnd_) ::KillTimer(hwnd_, kTimelineTimer);
}

// --- elements going away ---------------------------------------------------------------------

void SHostWnd::OnElementGone(SWindow* element) {
    // Lets go of the references to an element about to leave. hover_ is cleared directly, not
    // through UpdateHover, so the element gets no WM_MOUSELEAVE on its way out. The element must
    // still be whole: the dynamic_cast below would no longer find a derived class's timeline
    // interface from inside a base destructor.
    if (hover_ == element) {
        hover_ = nullptr;
        DropTip();
    }
    if (capture_ == element) SetElementCapture(nullptr);
    focus_.OnElementGone(element);
    // An animated element leaving the tree takes no more frames.
    if (auto* animated = dynamic_cast<ITimelineHandler*>(element)) UnregisterTimelineHandler(animated);
    drop_target_.OnElementGone(element);
    for (auto it = timers_.begin(); it != timers_.end();) {
        if (it->second.element == element) {
            if (hwnd_) ::KillTimer(hwnd_, it->first);
            // Erasing invalidates the iterator, so the loop continues from the one erase returns.
            it = timers_.erase(it);
        } else {
            ++it;
        }
    }
}

void SHostWnd::OnElementGoneTree(SWindow* element) {
    // Takes the whole subtree, children before their parent, so that no reference to a descendant
    // stays behind.
    for (std::size_t i = 0; i < element->GetChildrenCount(); ++i) OnElementGoneTree(element->GetChild(i));
    OnElementGone(element);
}

void SHostWnd::OnElementHidden(SWindow* element) {
    // A hidden element stays in the tree, so it gives up only hover, capture and focus, whether it
    // holds them itself or a descendant does; timers and timeline handlers go on. Here the hover
    // does go through UpdateHover, so the element is told that the pointer left.
    if (IsWithin(hover_, element)) UpdateHover(nullptr);
    if (IsWithin(capture_, element)) SetElementCapture(nullptr);
    if (IsWithin(focus_.GetFocusedElement(), element)) focus_.SetFocusedElement(nullptr);
}

// WM_DESTROY and WM_NCDESTROY are handled before this returns, so on success hwnd_ is already null
// and OnFinalMessage has run; do not count on the object's window state afterwards.
BOOL SHostWnd::DestroyWindow() { return hwnd_ ? ::DestroyWindow(hwnd_) : FALSE; }
BOOL SHostWnd::ShowWindow(int command) { return hwnd_ ? ::ShowWindow(hwnd_, command) : FALSE; }

}  // namespace SOUI
