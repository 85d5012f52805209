#pragma once
// SScrollView ("scrollview"): a panel whose children are laid out on a view larger than the
// panel ("viewSize" width,height; per axis a length, -1 to fit the children, or -2 to follow
// the panel) and scrolled under it. A panel whose own size wraps its content grows by a bar's
// thickness while that bar shows, so the bar never covers what it scrolls.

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

    CSize GetDesiredSize(int parent_width, int parent_height) override;

protected:
    HRESULT OnAttribute(std::wstring_view name, std::wstring_view value, bool loading) override;
    CRect GetChildrenLayoutRect() override;
    bool OnScroll(bool vertical, UINT code, int track_pos) override;

private:
    // The view's extent on the axes that do not follow the panel (0 on those that do).
    CSize OwnViewExtent();
    // Shows the bars the view needs and sets their ranges and pages.
    void UpdateScrollBars();

    SLayoutSize view_width_{SLayoutSize::kFill};
    SLayoutSize view_height_{SLayoutSize::kFill};
    CSize fitted_;  // the children's size on the axes that fit them, as last measured
};

}  // namespace SOUI
