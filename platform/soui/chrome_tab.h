#pragma once
// SChromeTab ("chromeTab"): one tab of a tab strip: its title (ellipsized at its end), its
// tooltip ("tip") and a close button at its right. The strip makes and places its tabs; the
// selected tab carries the checked state, so an eight-state "skin" shows it.

#include "platform/soui/window.h"

namespace SOUI {

class SChromeTab : public SWindow {
public:
    static constexpr const wchar_t* kClassName = L"chromeTab";
    static constexpr const wchar_t* kCloseButtonName = L"tab_close";

    SChromeTab();
    const wchar_t* GetObjectClass() const override { return kClassName; }
    bool IsClass(std::wstring_view class_name) const override;

    // Null when the strip shows no close buttons.
    SWindow* GetCloseButton() const { return FindChildByName(kCloseButtonName, 1); }

protected:
    void OnEraseBkgnd(SRenderTarget& rt) override;
};

}  // namespace SOUI
