#pragma once
// SImageWnd ("img"): shows one picture of a skin: "iconIndex" picks it among the skin's
// images, "tile" repeats it instead of stretching it, and "keepAspect" fits it into the
// element with its proportions, centred. Without a size in the layout it takes the picture's.

#include "platform/soui/skin_ref.h"
#include "platform/soui/window.h"

namespace SOUI {

class SImageWnd : public SWindow {
public:
    static constexpr const wchar_t* kClassName = L"img";
    const wchar_t* GetObjectClass() const override { return kClassName; }
    bool IsClass(std::wstring_view class_name) const override;

    // False for a skin name the application does not know.
    bool SetSkin(std::wstring_view name);
    ISkinObj* GetSkin() const { return skin_.Get(GetScale()); }
    // The image shown; an index past the skin's images shows nothing.
    void SetIcon(int index);
    int GetIcon() const { return icon_index_; }

protected:
    HRESULT OnAttribute(std::wstring_view name, std::wstring_view value, bool loading) override;
    CSize GetContentSize(int width_hint) override;
    void OnEraseBkgnd(SRenderTarget& rt) override;
    void OnPaint(SRenderTarget& rt) override;
    // Where a picture of `size` goes in `box`.
    CRect PlacePicture(const CRect& box, CSize size) const;

private:
    SkinRef skin_;
    int icon_index_ = 0;
    bool tile_ = false;
    bool keep_aspect_ = false;
};

}  // namespace SOUI
