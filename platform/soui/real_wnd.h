#pragma once
// SRealWnd ("realwnd"): an area of a layout that a native child window fills, such as the
// drawing view. The application's real-window handler makes the window for the element's
// "wndclass" when the host exists and follows the element's moves.

#include "platform/soui/window.h"

namespace SOUI {

class SRealWnd : public SWindow {
public:
    static constexpr const wchar_t* kClassName = L"realwnd";
    ~SRealWnd() override;
    const wchar_t* GetObjectClass() const override { return kClassName; }
    bool IsClass(std::wstring_view class_name) const override;

    const std::wstring& GetWndClass() const { return wnd_class_; }
    HWND GetRealHwnd() const { return real_hwnd_; }
    // What the handler keeps with the element for its window (the object behind it), not owned.
    void SetData(void* data) { data_ = data; }
    void* GetData() const { return data_; }
    void OnContainerReady() override;

protected:
    HRESULT OnAttribute(std::wstring_view name, std::wstring_view value, bool loading) override;
    void OnPaint(SRenderTarget&) override {}
    // The native window is shown exactly while the element and all its parents are.
    void OnShownChanged() override;
    void OnMoved() override { Follow(); }

private:
    void Follow();
    std::wstring wnd_class_;
    HWND real_hwnd_ = nullptr;
    void* data_ = nullptr;
    CRect placed_;
};

}  // namespace SOUI
