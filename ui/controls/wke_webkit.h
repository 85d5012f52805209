#pragma once
// SWkeWebkit ("wkeWebkit"): one page of the web engine inside a layout. The control paints the
// engine's off-screen view, hands it mouse, wheel, keys and focus, loads its "url" and watches
// each load on its host's timeline: 3100 frames without an answer end the load as timed out. The
// control is on the timeline only while a load is watched. The page is made once the control has
// an address, on the host's next pass through its loop (GetWebView is null until then).
// Outcomes reach the host window as WM_WKE_NOTIFY_CONTAINER (0 loaded, -9999 failed, -9998
// timed out; lParam the control) and every engine notice as EventWkeNotify.
//   url              the page's address, loaded as given
//   url_changeLoad   1: setting the address it holds does not load again
//   corner           radius of the page's rounded corners
//   caption_height   band at the top that drags the host window (40 by default)

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "platform/soui/host_wnd.h"
#include "platform/soui/layout_size.h"
#include "platform/soui/window.h"
#include "platform/webview/wke.h"

namespace SOUI {

constexpr UINT WM_WKE_NOTIFY_CONTAINER = 0x0400 + 134;
constexpr WPARAM kWkeLoaded = 0;
constexpr WPARAM kWkeLoadFailed = static_cast<WPARAM>(-9999);
constexpr WPARAM kWkeTimedOut = static_cast<WPARAM>(-9998);
constexpr int EVT_WKE_NOTIFY = 32071414;

class EventWkeNotify final : public EventArgs {
public:
    EventWkeNotify(SWindow* sender, int code) : EventArgs(sender, EVT_WKE_NOTIFY, L"on_wkenotify"), code(code) {}
    int code;
};

class SWkeWebkit : public SWindow, public ITimelineHandler {
public:
    static constexpr const wchar_t* kClassName = L"wkeWebkit";
    // Frames of the host's timeline (10 ms each) a watched load may take.
    static constexpr std::uint64_t kLoadFrames = 3100;

    SWkeWebkit();
    ~SWkeWebkit() override;

    static const wchar_t* GetClassName() { return kClassName; }
    const wchar_t* GetObjectClass() const override { return kClassName; }
    bool IsClass(std::wstring_view class_name) const override;

    // Once at start-up, before any layout: the engine opens when the first page is made, so that
    // windows show without waiting for it. False when its library is missing. ShutdownEngine
    // once at exit, after every view.
    static bool InitEngine();
    static void ShutdownEngine();
    static SWkeWebkit* FromWebView(wkeWebView view);

    wkeWebView GetWebView() const { return view_; }
    CSize GetContentSize() const;
    // While off, a watched load's count of frames pauses.
    void SetLoadTimeoutEnabled(bool enabled);
    void AttachHostWindow();
    void DetachHostWindow();
    const std::wstring& GetUrl() const { return url_; }
    void SetCaptionHeight(int height) { caption_height_ = SLayoutSize{static_cast<float>(height), SizeUnit::kDp}; }

    void OnContainerReady() override;
    void OnNextFrame() override;
    void OnTimer(UINT id) override;
    UINT OnGetDlgCode() const override { return SC_WANTALLKEYS; }
    const wchar_t* GetCursorName(CPoint point) const override;
    CSize GetDesiredSize(int parent_width, int parent_height) override;

    // The system cursor the kit shows for an engine cursor type.
    static const wchar_t* CursorForEngineType(int type);

protected:
    HRESULT OnAttribute(std::wstring_view name, std::wstring_view value, bool loading) override;
    bool ProcessSwndMessage(UINT message, WPARAM wparam, LPARAM lparam, LRESULT& result) override;
    void OnPaint(SRenderTarget& rt) override;
    void OnMoved() override;
    void OnScaleChanged(int scale) override;

private:
    static constexpr UINT kMakeViewTimer = 1;

    static bool OpenEngine();
    void ScheduleView();
    void CreateView();
    void DestroyView();
    void LoadUrl();
    void ClearWatch();
    void FollowTimeline(bool follow);
    // A load ended: reported to the container and the page's owner, unless already timed out.
    void EndLoad(bool succeeded);
    void Notify(int code);
    void PostToContainer(WPARAM result);
    float EngineScale() const;
    bool OnMouse(UINT message, WPARAM wparam, LPARAM lparam);
    void PlaceInputMethod();

    static void OnLoadFailed(wkeWebView view, void* param, wkeString url);
    static void OnLoadingFinished(wkeWebView view, void* param, wkeString url);
    static wkeWebView OnCreateView(wkeWebView view, void* param, wkeString url);
    static bool OnRequestBegin(wkeWebView view, void* param, const char* url);
    static void OnRequestEnd(wkeWebView view, void* param, const char* url);
    static void OnPaintUpdated(wkeWebView view, void* param, const wkeRect* rect);
    static void OnUrlChanged(wkeWebView view, void* param, wkeString url);

    wkeWebView view_ = nullptr;
    std::wstring url_;
    bool reload_only_on_change_ = false;
    int corner_ = 0;
    bool in_caption_drag_ = false;
    SLayoutSize caption_height_{40.0f, SizeUnit::kDp};
    bool watch_enabled_ = true;
    std::uint64_t frame_count_ = 0;
    bool watching_ = false;
    bool timed_out_ = false;
    SHostWnd* timeline_host_ = nullptr;
    std::vector<std::uint32_t> pixels_;  // the page's pixels, kept between paints
};

}  // namespace SOUI
