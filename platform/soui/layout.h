#pragma once
// How an element places its children: by their "pos" (the default) or in a row or column.

#include "platform/soui/window.h"

namespace SOUI {

class ILayout {
public:
    virtual ~ILayout() = default;
    // Places the visible children of `parent` inside `content`.
    virtual void LayoutChildren(SWindow& parent, const CRect& content) = 0;
    // The extent the children need when offered `width` × `height`.
    virtual CSize MeasureChildren(SWindow& parent, int width, int height) = 0;
};

// The size a child takes along each axis when offered `width` × `height`.
CSize ChildSize(SWindow& child, int width, int height);

class SAnchorLayout final : public ILayout {
public:
    void LayoutChildren(SWindow& parent, const CRect& content) override;
    CSize MeasureChildren(SWindow& parent, int width, int height) override;
};

class SLinearLayout final : public ILayout {
public:
    explicit SLinearLayout(bool vertical) : vertical_(vertical) {}
    void LayoutChildren(SWindow& parent, const CRect& content) override;
    CSize MeasureChildren(SWindow& parent, int width, int height) override;

    bool vertical() const { return vertical_; }
    // -1 start, 0 centre, 1 end, across the layout's direction.
    void SetGravity(int gravity) { gravity_ = gravity; }
    void SetInterval(SLayoutSize interval) { interval_ = interval; }

private:
    bool vertical_;
    int gravity_ = -1;
    SLayoutSize interval_{0.0f};
};

}  // namespace SOUI
