/*
 * Shows a picture fetched from an address on top of the control's skin. Setting an address records
 * it and, once the window has a host, queues a CLoadFile that fills the shared holder on a worker.
 * The worker posts the control's token to the host window, which hands it to DeliverImageLoaded;
 * that finds the control in the tree and makes it repaint. Painting draws the skin first and then
 * whatever picture the holder has, under the holder's lock.
 */
#include "ui/controls/image_wnd_ex.h"

#include <atomic>

#include "platform/soui/attribute_text.h"
#include "platform/soui/bitmap.h"
#include "platform/soui/host_wnd.h"
#include "platform/soui/render_target.h"

namespace SOUI {

namespace {

// Tokens start at 1 and count up, so a message that outlives its control does not match a control
// created later.
std::atomic<LPARAM> g_next_token{1};
std::atomic<int> g_next_task_key{0};

// Searches depth first, `root` included, and compares only numbers, so the token of a destroyed
// control simply gives nullptr.
SImageWndEx* FindByToken(SWindow& root, LPARAM token) {
    if (auto* image = dynamic_cast<SImageWndEx*>(&root); image && image->Token() == token) return image;
    for (std::size_t i = 0; i < root.GetChildrenCount(); ++i) {
        if (SImageWndEx* found = FindByToken(*root.GetChild(i), token)) return found;
    }
    return nullptr;
}

int ReadInteger(std::wstring_view value) { return static_cast<int>(ParseInteger(value).value_or(0)); }

}  // namespace

SImageWndEx::SImageWndEx() : token_(g_next_token++) { tasks_.Counter().SetMaxActive(1); }

SImageWndEx::~SImageWndEx() = default;

bool SImageWndEx::IsClass(std::wstring_view class_name) const {
    return EqualsNoCase(class_name, kClassName) || SImageWnd::IsClass(class_name);
}

HRESULT SImageWndEx::OnAttribute(std::wstring_view name, std::wstring_view value, bool loading) {
    if (EqualsNoCase(name, L"url")) {
        // While the layout is read there is no host yet and Load only records the address, so
        // time-outs, shape and attempts given after it still count for the first load.
        Load(std::wstring(value), UrlOrigin::kLayout);
        return S_OK;
    }
    if (EqualsNoCase(name, L"url_toconn")) {
        limits_.connect_ms = ReadInteger(value);
        return S_FALSE;
    }
    if (EqualsNoCase(name, L"url_tosend")) {
        limits_.send_ms = ReadInteger(value);
        return S_FALSE;
    }
    if (EqualsNoCase(name, L"url_torecv")) {
        limits_.receive_ms = ReadInteger(value);
        return S_FALSE;
    }
    if (EqualsNoCase(name, L"url_retries")) {
        // Text that is no number gives 0 here, and with 0 attempts nothing is loaded.
        limits_.attempts = ReadInteger(value);
        return S_FALSE;
    }
    if (EqualsNoCase(name, L"url_changeLoad")) {
        reload_only_on_change_ = ReadInteger(value) != 0;
        return S_OK;
    }
    if (EqualsNoCase(name, L"keepSkinRatio")) {
        keep_skin_ratio_ = ParseBool(value);
        return S_OK;
    }
    if (EqualsNoCase(name, L"wndShapeChange")) {
        wnd_shape_change_ = ParseBool(value);
        return S_OK;
    }
    if (EqualsNoCase(name, L"shape")) {
        // The values of "shape" and "filter" must match in case, unlike the attribute names; an
        // unknown one fails and leaves the old setting.
        if (value == L"none") {
            shape_ = CASyncBitmap::kShapeNone;
        } else if (value == L"circle") {
            shape_ = CASyncBitmap::kShapeCircle;
        } else {
            return E_FAIL;
        }
        return S_OK;
    }
    if (EqualsNoCase(name, L"filter")) {
        static constexpr std::wstring_view kLevels[] = {L"none", L"low", L"medium", L"high"};
        for (int level = 0; level < 4; ++level) {
            if (value == kLevels[level]) {
                // The level is the index in the table, 0 to 3. PaintPicture only asks whether it
                // is 0, so "low", "medium" and "high" draw alike.
                filter_ = level;
                return S_OK;
            }
        }
        return E_FAIL;
    }
    // No return here: the base class gets the attribute as well.
    if (EqualsNoCase(name, L"tile")) tile_ = ParseInteger(value).value_or(0);
    return SImageWnd::OnAttribute(name, value, loading);
}

void SImageWndEx::SetUrl(const std::wstring& url) { Load(url, UrlOrigin::kData); }

void SImageWndEx::Load(const std::wstring& url, UrlOrigin origin) {
    if (reload_only_on_change_ && url == url_) return;
    url_ = url;
    origin_ = origin;
    // A layout's address arrives before the window has a host to announce the picture to.
    load_waits_for_host_ = GetContainer() == nullptr;
    if (!load_waits_for_host_) StartLoad();
}

void SImageWndEx::OnContainerReady() {
    SImageWnd::OnContainerReady();
    // The flag is cleared before the load starts, so a further call without a new waiting address
    // loads nothing.
    if (!load_waits_for_host_) return;
    load_waits_for_host_ = false;
    StartLoad();
}

void SImageWndEx::StartLoad() {
    SHostWnd* host = GetContainer();
    // The size the control is laid out at; one not laid out yet asks for its size in the host.
    CSize size = GetWindowRect().Size();
    if (size.cx <= 0 || size.cy <= 0) {
        const CRect area = host ? host->GetWindowRect() : CRect();
        size = GetDesiredSize(area.Width(), area.Height());
    }
    // The holder must know its shape and size before the task is queued, because the worker may
    // start at once.
    holder_->SetHasSource(!url_.empty());
    holder_->SetTarget(shape_, CRect(0, 0, size.cx, size.cy));
    // The task shares ownership of the holder and gets its own copy of the limits, so changing a
    // time-out affects only loads started later.
    auto task = std::make_shared<CLoadFile>(url_, origin_, host ? host->GetHwnd() : nullptr, holder_, token_, limits_);
    tasks_.AddTask(std::to_wstring(g_next_task_key++), std::move(task), false);
    // An empty address makes each attempt fail and no message is posted, so the repaint has to be
    // asked for here.
    if (url_.empty()) Invalidate();
}

void SImageWndEx::OnScaleChanged(int scale) {
    SImageWnd::OnScaleChanged(scale);
    // A load still waiting for its host is left to OnContainerReady, which starts it with the size
    // known then.
    if (!load_waits_for_host_) Load(url_, origin_);
}

bool SImageWndEx::DeliverImageLoaded(SWindow& root, LPARAM lparam) {
    SImageWndEx* image = FindByToken(root, lparam);
    if (!image) return false;
    // Arrives in ProcessSwndMessage of the control that was found, which does the repainting.
    image->SSendMessage(WM_IMAGE_LOADED, 0, lparam);
    return true;
}

bool SImageWndEx::ProcessSwndMessage(UINT message, WPARAM wparam, LPARAM lparam, LRESULT& result) {
    if (message != WM_IMAGE_LOADED) return SImageWnd::ProcessSwndMessage(message, wparam, lparam, result);
    // The picture is already in the holder when the message comes, so a repaint is enough.
    Invalidate();
    result = 0;
    return true;
}

void SImageWndEx::OnPaint(SRenderTarget& rt) {
    const bool clip = wnd_shape_change_ && shape_ == CASyncBitmap::kShapeCircle;
    // The clip covers the skin and the picture alike, and the same condition guards the pop, so
    // the two stay paired.
    if (clip) rt.PushClipEllipse(GetWindowRect());
    if (keep_skin_ratio_ && GetSkin()) {
        PaintSkinKeepingRatio(rt);
    } else {
        SImageWnd::OnPaint(rt);
    }
    PaintPicture(rt);
    if (clip) rt.PopClip();
}

void SImageWndEx::PaintSkinKeepingRatio(SRenderTarget& rt) {
    ISkinObj* skin = GetSkin();
    const CSize skin_size = skin->GetSkinSize();
    const CRect client = GetClientRect();
    int w = skin_size.cx, h = skin_size.cy;
    // The skin is only ever shrunk. A 200 × 100 skin in an 80 × 80 client becomes 80 wide and 80 *
    // 100 / 200 = 40 high. A 100 × 200 skin would come out 160 high, so the height is set to 80
    // and the width to 40.
    if (w > 0 && h > 0 && (w > client.Width() || h > client.Height())) {
        w = client.Width();
        h = client.Width() * skin_size.cy / skin_size.cx;
        if (h > client.Height()) {
            h = client.Height();
            w = client.Height() * skin_size.cx / skin_size.cy;
        }
    }
    const int left = client.left + (client.Width() - w) / 2, top = client.top + (client.Height() - h) / 2;
    skin->Draw(rt, CRect(left, top, left + w, top + h), static_cast<DWORD>(GetIcon()), 255, GetColorize());
}

void SImageWndEx::PaintPicture(SRenderTarget& rt) {
    ExpandMode mode;
    switch (tile_) {
        case 0: mode = ExpandMode::kStretch; break;
        case 1: mode = ExpandMode::kNatural; break;
        case 2: mode = ExpandMode::kTile; break;
        // Leaves before the lock is taken, so every Lock below meets its Unlock.
        default: return;
    }
    // Held until the drawing is done, because a worker may be storing a new picture in the same
    // holder.
    holder_->Lock();
    if (const std::shared_ptr<SBitmap> picture = holder_->GetBitmap()) {
        rt.DrawBitmap(GetWindowRect(), *picture, CRect(0, 0, picture->Width(), picture->Height()), 255, mode,
                      filter_ != 0);
    }
    holder_->Unlock();
}

}  // namespace SOUI
