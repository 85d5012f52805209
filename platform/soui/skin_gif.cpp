/*
 * Loads an animated picture and draws single frames of it. OnAttribute decodes the resource,
 * DrawFrame stretches one frame over the given rectangle, and OnDraw is DrawFrame with frame 0,
 * whatever the state. Until a picture is loaded the size is (0,0) and drawing does nothing.
 */
#include "platform/soui/skin_gif.h"

#include <cmath>

#include "platform/soui/application.h"
#include "platform/soui/attribute_text.h"
#include "platform/soui/res_id.h"

namespace SOUI {

HRESULT SSkinGif::OnAttribute(std::wstring_view name, std::wstring_view value) {
    if (!EqualsNoCase(name, L"src")) return S_FALSE;
    ResourceId id;
    if (SplitResourceId(Trim(value), id.type, id.name) == 1) id.type = L"GIF";
    const auto bytes = SApplication::Get().LoadResource(ResourceId::Parse(id.type + L":" + id.name));
    std::wstring error;
    auto animation = bytes ? SAnimation::Decode(*bytes, error) : nullptr;
    // When loading or decoding fails, the animation set before stays in place.
    if (!animation) return E_INVALIDARG;
    animation_ = std::move(animation);
    return S_OK;
}

CSize SSkinGif::GetSkinSize() const {
    if (!animation_) return CSize();
    const CSize size = animation_->Size();
    return CSize(static_cast<LONG>(std::lround(size.cx * scale_ / 100.0)),
                 static_cast<LONG>(std::lround(size.cy * scale_ / 100.0)));
}

std::unique_ptr<ISkinObj> SSkinGif::Scaled(int scale) const {
    auto copy = std::make_unique<SSkinGif>();
    CopyBaseTo(*copy, scale);
    // The decoded frames are shared, not copied; a later "src" on either skin replaces only its
    // own pointer.
    copy->animation_ = animation_;
    return copy;
}

void SSkinGif::DrawFrame(SRenderTarget& rt, const CRect& rect, int frame, BYTE alpha) const {
    if (!animation_ || frame < 0 || frame >= GetFrameCount()) return;
    const SBitmap& image = *animation_->Frames()[static_cast<std::size_t>(frame)].image;
    rt.DrawBitmap(rect, image, CRect(0, 0, image.Width(), image.Height()), alpha);
}

void SSkinGif::OnDraw(SRenderTarget& rt, const CRect& rect, DWORD, BYTE alpha) const { DrawFrame(rt, rect, 0, alpha); }

}  // namespace SOUI
