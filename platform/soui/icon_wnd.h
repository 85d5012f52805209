#pragma once
// SIconWnd ("icon"): shows an icon ("src": "ICON:name", or a name alone for an ICON resource),
// centred, shrunk to fit with its proportions when the element is smaller than the icon.

#include <memory>

#include "platform/soui/bitmap.h"
#include "platform/soui/window.h"

namespace SOUI {

class SIconWnd : public SWindow {
public:
    static constexpr const wchar_t* kClassName = L"icon";
    const wchar_t* GetObjectClass() const override { return kClassName; }
    bool IsClass(std::wstring_view class_name) const override;

    void SetIcon(std::shared_ptr<SBitmap> icon);
    const std::shared_ptr<SBitmap>& GetIcon() const { return icon_; }

protected:
    HRESULT OnAttribute(std::wstring_view name, std::wstring_view value, bool loading) override;
    CSize GetContentSize(int width_hint) override;
    void OnPaint(SRenderTarget& rt) override;
    // The icon's size at the element's scale.
    CSize IconSize() const;

private:
    std::shared_ptr<SBitmap> icon_;
};

}  // namespace SOUI
