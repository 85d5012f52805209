#pragma once
// SScrollView ("scrollview"): a panel whose children are laid out on a view larger than the
// panel ("viewSize" width,height; -1 on an axis follows the panel) and scrolled under it.

#include "platform/soui/panel.h"

namespace SOUI {

class SScrollView : public SPanel {
public:
    static constexpr const wchar_t* kClassName = L"scrollview";
    const wchar_t* GetObjectClass() const override { return kClassName; }
    bool IsClass(std::wstring_view class_name) const override;

    // The view's size in pixels at the current scale.
    CSize GetViewSize() const;
    void SetViewSize(SLayoutSize width, SLayoutSize height);
    CPoint GetViewOrigin() const { return CPoint(GetScrollPos(false), GetScrollPos(true)); }

protected:
    HRESULT OnAttribute(std::wstring_view name, std::wstring_view value, bool loading) override;
    CRect GetChildrenLayoutRect() override;
    bool OnScroll(bool vertical, UINT code, int track_pos) override;

private:
    // Shows the bars the view needs and sets their ranges and pages.
    void UpdateScrollBars();

    SLayoutSize view_width_{-1.0f};
    SLayoutSize view_height_{-1.0f};
};

}  // namespace SOUI
