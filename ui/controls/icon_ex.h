#pragma once
// SCtrlIConEx ("iconex"): an icon from the program's icon resources at a size in layout units,
// loaded again at the new pixel size when the window's scale changes, drawn centred and keeping
// its proportions.
//   src2   "NAME:24": the icon "ICON:NAME" at 24 × 24 layout units (its own size without one)

#include <memory>
#include <string>

#include "platform/soui/icon_wnd.h"

namespace SOUI {

class SCtrlIConEx : public SIconWnd {
public:
    static constexpr const wchar_t* kClassName = L"iconex";
    const wchar_t* GetObjectClass() const override { return kClassName; }
    bool IsClass(std::wstring_view class_name) const override;

    // An icon from elsewhere; the control no longer reloads its own on a rescale.
    void SetIcon(std::shared_ptr<SBitmap> icon);
    // The pixel size the icon is drawn at (before fitting it to the control).
    CSize GetIconPixelSize() const { return icon_pixels_; }
    const std::wstring& GetIconName() const { return icon_name_; }

protected:
    HRESULT OnAttribute(std::wstring_view name, std::wstring_view value, bool loading) override;
    void OnScaleChanged(int scale) override;
    void OnPaint(SRenderTarget& rt) override;

private:
    void LoadNamedIcon(int scale);

    int size_ = 0;  // layout units at 100 %
    std::wstring icon_name_;
    CSize icon_pixels_;
};

}  // namespace SOUI
