#pragma once
// "gif": an animated picture ("src": "GIF:name", or a name alone for a GIF resource). As a
// background it shows its first frame; SGifPlayer shows the others in turn.

#include "platform/soui/animation.h"
#include "platform/soui/skin.h"

namespace SOUI {

class SSkinGif : public ISkinObj {
public:
    static constexpr const wchar_t* kClassName = L"gif";
    const wchar_t* GetObjectClass() const override { return kClassName; }
    CSize GetSkinSize() const override;
    std::unique_ptr<ISkinObj> Scaled(int scale) const override;

    // Null before a picture was loaded.
    const std::shared_ptr<SAnimation>& GetAnimation() const { return animation_; }
    int GetFrameCount() const { return animation_ ? static_cast<int>(animation_->Frames().size()) : 0; }
    void DrawFrame(SRenderTarget& rt, const CRect& rect, int frame, BYTE alpha = 255) const;

protected:
    HRESULT OnAttribute(std::wstring_view name, std::wstring_view value) override;
    void OnDraw(SRenderTarget& rt, const CRect& rect, DWORD state, BYTE alpha) const override;

private:
    std::shared_ptr<SAnimation> animation_;
};

}  // namespace SOUI
