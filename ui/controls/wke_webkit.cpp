#include "ui/controls/wke_webkit.h"

#include <cmath>
#include <vector>

#include "foundation/path_forms.h"
#include "foundation/sys_special_folder.h"
#include "platform/soui/attribute_text.h"
#include "platform/soui/bitmap.h"
#include "platform/soui/render_target.h"
#include "platform/webview/web_engine.h"
#include "platform/win32/win32.h"
#include "ui/controls/image_download.h"

namespace SOUI {

namespace {

std::map<wkeWebView, SWkeWebkit*>& Views() {
    static std::map<wkeWebView, SWkeWebkit*> views;
    return views;
}

// The program asked for the engine (InitEngine), which opens when the first page is made.
bool g_engine_wanted = false;

std::wstring CookieFilePath() {
    std::wstring path = GetCommonAppDataDir();
    NormalizeDirPath(path);
    path += L"Velmora";
    NormalizeDirPath(path);
    return path + L"cookie.dat";
}

SWkeWebkit* Owner(void* param) { return static_cast<SWkeWebkit*>(param); }

// A rounded rectangle as rows of rectangles, for the kit's rectangle clipping.
std::vector<CRect> RoundedRows(const CRect& rect, int radius) {
    radius = std::min({radius, rect.Width() / 2, rect.Height() / 2});
    std::vector<CRect> rows;
    for (int i = 0; i < radius; ++i) {
        const double dy = radius - i - 0.5;
        const int inset = static_cast<int>(std::lround(radius - std::sqrt(double(radius) * radius - dy * dy)));
        rows.emplace_back(rect.left + inset, rect.top + i, rect.right - inset, rect.top + i + 1);
        rows.emplace_back(rect.left + inset, rect.bottom - i - 1, rect.right - inset, rect.bottom - i);
    }
    rows.emplace_back(rect.left, rect.top + radius, rect.right, rect.bottom - radius);
    return rows;
}

}  // namespace

SWkeWebkit::SWkeWebkit() = default;

SWkeWebkit::~SWkeWebkit() { DestroyView(); }

bool SWkeWebkit::IsClass(std::wstring_view class_name) const {
    return EqualsNoCase(class_name, kClassName) || SWindow::IsClass(class_name);
}

bool SWkeWebkit::InitEngine() {
    wkeEnableHighDPISupport();
    g_engine_wanted = wkeIsInitialize() || velmora::webview::EngineLibraryPresent();
    return g_engine_wanted;
}

void SWkeWebkit::ShutdownEngine() {
    wkeShutdown();
    g_engine_wanted = false;
}

// The engine opens with the first page; one that cannot open is not tried again.
bool SWkeWebkit::OpenEngine() {
    if (!wkeIsInitialize() && g_engine_wanted) g_engine_wanted = wkeInitializeEx(nullptr);
    return wkeIsInitialize();
}

SWkeWebkit* SWkeWebkit::FromWebView(wkeWebView view) {
    const auto found = Views().find(view);
    return found == Views().end() ? nullptr : found->second;
}

float SWkeWebkit::EngineScale() const {
    return wkeGetZoomFactor(view_) * 100.0f / static_cast<float>(std::max(1, GetScale()));
}

// The page follows the window's new scale, laid out and painted at it rather than stretched.
void SWkeWebkit::OnScaleChanged(int scale) {
    SWindow::OnScaleChanged(scale);
    if (view_) wkeSetZoomFactor(view_, static_cast<float>(scale) / 100.0f);
}

CSize SWkeWebkit::GetContentSize() const {
    const float s = EngineScale();
    return CSize(static_cast<int>(static_cast<float>(wkeContentsWidth(view_)) / s),
                 static_cast<int>(static_cast<float>(wkeContentsHeight(view_)) / s));
}

CSize SWkeWebkit::GetDesiredSize(int, int) { return GetContentSize(); }

void SWkeWebkit::AttachHostWindow() {
    if (SHostWnd* host = GetContainer()) wkeSetHandle(view_, host->GetHwnd());
}

void SWkeWebkit::DetachHostWindow() { wkeSetHandle(view_, nullptr); }

HRESULT SWkeWebkit::OnAttribute(std::wstring_view name, std::wstring_view value, bool loading) {
    if (EqualsNoCase(name, L"url")) {
        if (!reload_only_on_change_ || value != url_) {
            url_ = std::wstring(value);
            if (view_) {
                LoadUrl();
            } else if (!url_.empty() && GetContainer() && GetContainer()->GetHwnd()) {
                ScheduleView();
            }
        }
        return S_OK;
    }
    if (EqualsNoCase(name, L"url_changeLoad")) {
        reload_only_on_change_ = ParseInteger(value).value_or(0) != 0;
        return S_OK;
    }
    if (EqualsNoCase(name, L"corner")) {
        corner_ = static_cast<int>(ParseInteger(value).value_or(0));
        return S_OK;
    }
    if (EqualsNoCase(name, L"caption_height")) {
        const auto height = SLayoutSize::Parse(value, SizeUnit::kDp);
        if (!height) return E_INVALIDARG;
        caption_height_ = *height;
        return S_OK;
    }
    return SWindow::OnAttribute(name, value, loading);
}

// Elements have no window of their own: the page is made once the host window exists and there
// is an address to load.
void SWkeWebkit::OnContainerReady() {
    SWindow::OnContainerReady();
    if (!view_ && !url_.empty()) ScheduleView();
}

// Making a page opens the engine, which takes long: it waits for the window's next pass through
// its loop, after the paint the window has pending, so that the window shows first.
void SWkeWebkit::ScheduleView() { SetTimer(kMakeViewTimer, 0); }

void SWkeWebkit::OnTimer(UINT id) {
    if (id != kMakeViewTimer) {
        SWindow::OnTimer(id);
        return;
    }
    KillTimer(kMakeViewTimer);
    if (!view_) CreateView();
}

void SWkeWebkit::CreateView() {
    if (!OpenEngine()) return;
    view_ = wkeCreateWebView();
    if (!view_) return;
    wkeSetTransparent(view_, true);
    Views()[view_] = this;
    wkeSetNavigationToNewWindowEnable(view_, false);
    wkeOnLoadUrlFail(view_, &SWkeWebkit::OnLoadFailed, this);
    wkeOnLoadingFinish(view_, &SWkeWebkit::OnLoadingFinished, this);
    wkeOnCreateView(view_, &SWkeWebkit::OnCreateView, this);
    wkeOnPaintUpdated(view_, &SWkeWebkit::OnPaintUpdated, this);
    wkeOnLoadUrlBegin(view_, &SWkeWebkit::OnRequestBegin, this);
    wkeOnLoadUrlEnd(view_, &SWkeWebkit::OnRequestEnd, this);
    wkeOnURLChanged(view_, &SWkeWebkit::OnUrlChanged, this);
    const std::wstring cookies = CookieFilePath();
    wkeSetCookieJarFullPath(view_, cookies.c_str());
    wkeSetLocalStorageFullPath(view_, cookies.c_str());
    // The kit's colours have red in the lowest byte; the engine's in the third.
    const COLORREF background = GetBkgndColor() == CR_INVALID ? 0 : GetBkgndColor();
    const wkeViewSettings settings{
        0, (background & 0xFF00FF00u) | ((background & 0xFF) << 16) | ((background >> 16) & 0xFF)};
    wkeSetViewSettings(view_, &settings);
    OnMoved();
    LoadUrl();
    SetAttribute(L"focusable", L"1");
}

void SWkeWebkit::DestroyView() {
    FollowTimeline(false);
    if (!view_) return;
    Views().erase(view_);
    wkeSetHandle(view_, nullptr);
    wkeDestroyWebView(view_);
    view_ = nullptr;
}

// A view without an address loads nothing: a blank page loaded then would finish after the
// address set next had started, and be taken for it.
void SWkeWebkit::LoadUrl() {
    if (!view_ || url_.empty()) return;
    if (watch_enabled_ && !url_.empty() && !CLoadFile::LocalPath(url_)) {
        timed_out_ = false;
        frame_count_ = 0;
        watching_ = true;
        FollowTimeline(true);
    }
    wkeLoadURLW(view_, url_.c_str());
}

void SWkeWebkit::SetLoadTimeoutEnabled(bool enabled) {
    watch_enabled_ = enabled;
    FollowTimeline(enabled && watching_);
}

// The host's timeline wakes its window every frame: the control follows it only while a load is
// watched, so a shown page costs nothing while it waits for the user. The timeline keeps a plain
// pointer to the control, so the control leaves it before it goes.
void SWkeWebkit::FollowTimeline(bool follow) {
    if (follow && !timeline_host_) {
        if (SHostWnd* host = GetContainer()) {
            host->RegisterTimelineHandler(this);
            timeline_host_ = host;
        }
    } else if (!follow && timeline_host_) {
        timeline_host_->UnregisterTimelineHandler(this);
        timeline_host_ = nullptr;
    }
}

void SWkeWebkit::ClearWatch() {
    frame_count_ = 0;
    watching_ = false;
    FollowTimeline(false);
}

void SWkeWebkit::OnNextFrame() {
    if (!view_ || !watch_enabled_ || !watching_ || url_.empty()) return;
    if (++frame_count_ < kLoadFrames) return;
    timed_out_ = true;
    wkeStopLoading(view_);
    PostToContainer(kWkeTimedOut);
    Notify(7);
    ClearWatch();
}

void SWkeWebkit::Notify(int code) {
    EventWkeNotify args(this, code);
    FireEvent(args);
}

void SWkeWebkit::PostToContainer(WPARAM result) {
    if (SHostWnd* host = GetContainer(); host && host->GetHwnd()) {
        PostMessageW(host->GetHwnd(), WM_WKE_NOTIFY_CONTAINER, result, reinterpret_cast<LPARAM>(this));
    }
}

void SWkeWebkit::EndLoad(bool succeeded) {
    // The load watch already reported this load as timed out.
    if (timed_out_) {
        timed_out_ = false;
        return;
    }
    ClearWatch();
    PostToContainer(succeeded ? kWkeLoaded : kWkeLoadFailed);
    Notify(succeeded ? 1 : 2);
}

void SWkeWebkit::OnLoadFailed(wkeWebView, void* param, wkeString) { Owner(param)->EndLoad(false); }

// A finish without success is a failure to the container, which would otherwise wait on.
void SWkeWebkit::OnLoadingFinished(wkeWebView view, void* param, wkeString) {
    Owner(param)->EndLoad(wkeIsLoadingSucceeded(view));
}

wkeWebView SWkeWebkit::OnCreateView(wkeWebView view, void* param, wkeString) {
    Owner(param)->Notify(0);
    return view;
}

bool SWkeWebkit::OnRequestBegin(wkeWebView, void* param, const char*) {
    Owner(param)->Notify(3);
    return false;
}

void SWkeWebkit::OnRequestEnd(wkeWebView, void* param, const char*) { Owner(param)->Notify(4); }

void SWkeWebkit::OnPaintUpdated(wkeWebView, void* param, const wkeRect*) {
    Owner(param)->Invalidate();
    Owner(param)->Notify(5);
}

void SWkeWebkit::OnUrlChanged(wkeWebView, void* param, wkeString) { Owner(param)->Notify(6); }

void SWkeWebkit::OnMoved() {
    const CRect client = GetClientRect();
    const float s = EngineScale();
    wkeResize(view_, static_cast<int>(static_cast<float>(client.Width()) * s),
              static_cast<int>(static_cast<float>(client.Height()) * s));
}

void SWkeWebkit::OnPaint(SRenderTarget& rt) {
    if (!view_) return;
    const int width = wkeGetWidth(view_), height = wkeGetHeight(view_);
    if (width <= 0 || height <= 0) return;
    pixels_.resize(static_cast<std::size_t>(width) * height);
    wkePaint(view_, pixels_.data(), width * 4);
    const std::shared_ptr<SBitmap> page = SBitmap::FromPixels(pixels_.data(), width, height);
    const CRect client = GetClientRect();
    rt.PushClipRegion(corner_ > 0 ? RoundedRows(client, corner_) : std::vector<CRect>{client});
    rt.DrawBitmap(client, *page, CRect(0, 0, width, height));
    rt.PopClip();
}

const wchar_t* SWkeWebkit::CursorForEngineType(int type) {
    switch (type) {
        case 1: return L"cross";
        case 2: return L"hand";
        case 3: return L"ibeam";
        case 4: return L"wait";
        case 5: return L"help";
        case 6:
        case 13:
        case 15:
        case 19: return L"sizewe";
        case 7:
        case 10:
        case 14:
        case 18: return L"sizens";
        case 8:
        case 12:
        case 16: return L"sizenesw";
        case 9:
        case 11:
        case 17: return L"sizenwse";
        case 29: return L"sizeall";
        default: return L"arrow";
    }
}

const wchar_t* SWkeWebkit::GetCursorName(CPoint) const { return CursorForEngineType(wkeGetCursorInfoType(view_)); }

bool SWkeWebkit::OnMouse(UINT message, WPARAM wparam, LPARAM lparam) {
    const CRect client = GetClientRect();
    const float s = EngineScale();
    const int x = static_cast<int>(static_cast<float>(GET_X_LPARAM(lparam) - client.left) * s);
    const int y = static_cast<int>(static_cast<float>(GET_Y_LPARAM(lparam) - client.top) * s);
    const auto flags =
        static_cast<unsigned>(wparam) & (WKE_LBUTTON | WKE_RBUTTON | WKE_SHIFT | WKE_CONTROL | WKE_MBUTTON);
    const bool down = message == WM_LBUTTONDOWN || message == WM_RBUTTONDOWN || message == WM_MBUTTONDOWN ||
                      message == WM_LBUTTONDBLCLK || message == WM_RBUTTONDBLCLK || message == WM_MBUTTONDBLCLK;
    const bool up = message == WM_LBUTTONUP || message == WM_RBUTTONUP || message == WM_MBUTTONUP;
    if (message == WM_LBUTTONDOWN && y <= LengthToPixels(caption_height_)) {
        // The host window follows the mouse; the press's release belongs to that drag, not the page.
        in_caption_drag_ = true;
        wkeFireMouseEvent(view_, message, x, y, flags);
        if (SHostWnd* host = GetContainer()) SendMessageW(host->GetHwnd(), WM_SYSCOMMAND, SC_MOVE | HTCAPTION, 0);
        SetFocus();
        return true;
    }
    if (down) {
        SetFocus();
        SetCapture();
    } else if (up) {
        if (in_caption_drag_) {
            in_caption_drag_ = false;
            return true;
        }
        ReleaseCapture();
    }
    wkeFireMouseEvent(view_, message, x, y, flags);
    return true;
}

// The input method's windows go under the page's caret, clear of it.
void SWkeWebkit::PlaceInputMethod() {
    SHostWnd* host = GetContainer();
    if (!host || !host->GetHwnd()) return;
    const wkeRect caret = wkeGetCaret(view_);
    const CRect client = GetClientRect();
    host->PlaceInputMethod(CRect(client.left + caret.x, client.top + caret.y, client.left + caret.x + caret.w,
                                 client.top + caret.y + caret.h));
}

bool SWkeWebkit::ProcessSwndMessage(UINT message, WPARAM wparam, LPARAM lparam, LRESULT& result) {
    result = 0;
    if (message >= WM_MOUSEMOVE && message <= WM_MBUTTONDBLCLK) return OnMouse(message, wparam, lparam);
    const auto key_flags = [lparam] {
        const unsigned high = HIWORD(lparam);
        return (high & WKE_REPEAT ? WKE_REPEAT : 0u) | (high & WKE_EXTENDED ? WKE_EXTENDED : 0u);
    };
    switch (message) {
        case WM_MOUSEWHEEL: {
            const CRect window = GetWindowRect();
            const float s = EngineScale();
            const bool taken = wkeFireMouseWheelEvent(
                view_, static_cast<int>(static_cast<float>(GET_X_LPARAM(lparam) - window.left) * s),
                static_cast<int>(static_cast<float>(GET_Y_LPARAM(lparam) - window.top) * s),
                static_cast<short>(HIWORD(wparam)), LOWORD(wparam) & 0x1F);
            SetMsgHandled(taken);
            return taken;
        }
        case WM_KEYDOWN: {
            const bool taken = wkeFireKeyDownEvent(view_, static_cast<unsigned>(wparam), key_flags(), false);
            SetMsgHandled(taken);
            return taken;
        }
        case WM_KEYUP: {
            const bool taken = wkeFireKeyUpEvent(view_, static_cast<unsigned>(wparam), key_flags(), false);
            SetMsgHandled(taken);
            return taken;
        }
        case WM_CHAR: {
            const bool taken = wkeFireKeyPressEvent(view_, static_cast<unsigned>(wparam), key_flags(), false);
            SetMsgHandled(taken);
            return taken;
        }
        case WM_IME_STARTCOMPOSITION: PlaceInputMethod(); return true;
        case WM_SETFOCUS:
            SWindow::ProcessSwndMessage(message, wparam, lparam, result);
            wkeSetFocus(view_);
            return true;
        case WM_KILLFOCUS: wkeKillFocus(view_); return SWindow::ProcessSwndMessage(message, wparam, lparam, result);
        case WM_MOUSELEAVE:
            wkeFireMouseEvent(view_, WM_MOUSELEAVE, 0, 0, 0);
            return SWindow::ProcessSwndMessage(message, wparam, lparam, result);
        default: return SWindow::ProcessSwndMessage(message, wparam, lparam, result);
    }
}

}  // namespace SOUI
