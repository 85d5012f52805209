#pragma once
// SImageWndEx ("imgex"): an image window whose picture comes from an address, fetched and
// shaped on a worker of the control's own task manager (one load at a time); the skin is drawn
// first and stays visible where no picture is, so a layout's skin is the placeholder.
//   url              address: "file:///path" (from a layout only) or http(s)
//   url_toconn, url_tosend, url_torecv   time-outs of an attempt in ms (30000)
//   url_retries      attempts (3)
//   url_changeLoad   1: setting the address it holds does not load again
//   shape            "none" or "circle" (the picture cut to the ellipse of the control)
//   wndShapeChange   1: with "circle", the skin is cut to the ellipse too
//   keepSkinRatio    1: the skin keeps its proportions, centred
//   filter           "none", "low", "medium", "high": smoothing of the scaled picture
//   tile             0 stretch, 1 natural size, 2 tile; any other value draws no picture
// The host window receives WM_IMAGE_LOADED when a picture is ready and hands it back through
// DeliverImageLoaded.

#include <cstdint>
#include <memory>
#include <string>

#include "foundation/task_manager.h"
#include "platform/soui/image_wnd.h"
#include "ui/controls/async_bitmap.h"
#include "ui/controls/image_download.h"

namespace SOUI {

class SImageWndEx : public SImageWnd {
public:
    static constexpr const wchar_t* kClassName = L"imgex";

    SImageWndEx();
    ~SImageWndEx() override;

    const wchar_t* GetObjectClass() const override { return kClassName; }
    bool IsClass(std::wstring_view class_name) const override;

    // An address from data (a server's answer, a setting): never a local file.
    void SetUrl(const std::wstring& url);
    std::wstring GetUrl() const { return url_; }

    // For the host window's WM_IMAGE_LOADED: repaints the image window of `root`'s tree that the
    // message names; false when that window is gone.
    static bool DeliverImageLoaded(SWindow& root, LPARAM lparam);
    void OnContainerReady() override;

    // True while a load is queued or running.
    bool IsLoading() { return tasks_.TaskCount() > 0; }
    const std::shared_ptr<CASyncBitmap>& Holder() const { return holder_; }
    LPARAM Token() const { return token_; }
    // The certificate authorities trusted for this control's https addresses (tests use their
    // own); empty for the system's.
    void SetCaFile(std::string ca_file) { limits_.ca_file = std::move(ca_file); }

protected:
    HRESULT OnAttribute(std::wstring_view name, std::wstring_view value, bool loading) override;
    bool ProcessSwndMessage(UINT message, WPARAM wparam, LPARAM lparam, LRESULT& result) override;
    void OnPaint(SRenderTarget& rt) override;
    void OnScaleChanged(int scale) override;

private:
    void Load(const std::wstring& url, UrlOrigin origin);
    void StartLoad();
    void PaintSkinKeepingRatio(SRenderTarget& rt);
    void PaintPicture(SRenderTarget& rt);

    bool keep_skin_ratio_ = false;
    bool wnd_shape_change_ = false;
    std::shared_ptr<CASyncBitmap> holder_ = std::make_shared<CASyncBitmap>();
    std::wstring url_;
    UrlOrigin origin_ = UrlOrigin::kData;
    bool load_waits_for_host_ = false;
    int shape_ = CASyncBitmap::kShapeNone;
    bool reload_only_on_change_ = false;
    ImageFetchLimits limits_{30000, 30000, 30000, 3, {}};
    int filter_ = 0;
    long long tile_ = 0;
    const LPARAM token_;
    // Last, so it is destroyed first: its destructor stops the tasks and joins the worker.
    CTaskManager tasks_{1};
};

}  // namespace SOUI
