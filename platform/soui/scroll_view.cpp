/*
 * Lays the children out on a view that can be larger than the panel and shifts that view by the
 * scroll positions. GetChildrenLayoutRect first has UpdateScrollBars measure the view, decide
 * which bars show and set their ranges, and only then reads the positions. The children's measured
 * size is kept in fitted_, which GetViewSize reads without measuring again.
 */
#include "platform/soui/scroll_view.h"

#include <algorithm>

#include "platform/soui/application.h"
#include "platform/soui/attribute_text.h"

namespace SOUI {

bool SScrollView::IsClass(std::wstring_view class_name) const {
    return EqualsNoCase(class_name, kClassName) || SPanel::IsClass(class_name);
}

HRESULT SScrollView::OnAttribute(std::wstring_view name, std::wstring_view value, bool loading) {
    if (EqualsNoCase(name, L"viewSize")) {
        const auto parts = SplitList(value, L',');
        const SizeUnit unit = SApplication::Get().GetDefaultUnit();
        if (parts.size() != 2) return E_INVALIDARG;
        // Both parts are parsed before either is stored, so a bad value leaves the old size whole.
        const auto w = SLayoutSize::Parse(parts[0], unit), h = SLayoutSize::Parse(parts[1], unit);
        if (!w || !h) return E_INVALIDARG;
        view_width_ = *w;
        view_height_ = *h;
        return S_OK;
    }
    return SPanel::OnAttribute(name, value, loading);
}

void SScrollView::SetViewSize(SLayoutSize width, SLayoutSize height) {
    view_width_ = width;
    view_height_ = height;
    RequestRelayout();
    Invalidate();
}

CSize SScrollView::GetViewSize() const {
    // An axis that follows the panel takes what the other axis's bar leaves; one that fits the
    // children is at least as large.
    const CRect shown = GetViewRect();
    auto axis = [&](const SLayoutSize& size, int fitted, int own) {
        if (size.IsWrap()) return std::max(fitted, own);
        return size.IsSpecified() ? LengthToPixels(size) : own;
    };
    return CSize(axis(view_width_, fitted_.cx, shown.Width()), axis(view_height_, fitted_.cy, shown.Height()));
}

CSize SScrollView::GetDesiredSize(int parent_width, int parent_height) {
    CSize size = SPanel::GetDesiredSize(parent_width, parent_height);
    const LayoutParam& own = GetLayoutParam();
    if (own.width.IsWrap() && HasScrollBar(true)) size.cx += GetSbWidth();
    if (own.height.IsWrap() && HasScrollBar(false)) size.cy += GetSbWidth();
    return size;
}

CSize SScrollView::OwnViewExtent() {
    if (view_width_.IsWrap() || view_height_.IsWrap()) {
        const CRect client = GetClientRect();
        fitted_ = MeasureChildren(client.Width(), client.Height());
    }
    auto axis = [&](const SLayoutSize& size, int fitted) {
        if (size.IsWrap()) return fitted;
        // An axis that follows the panel asks for 0, so it never calls for a bar itself.
        return size.IsSpecified() ? LengthToPixels(size) : 0;
    };
    return CSize(axis(view_width_, fitted_.cx), axis(view_height_, fitted_.cy));
}

void SScrollView::UpdateScrollBars() {
    const CRect client = GetClientRect();
    const int sb = GetSbWidth();
    const CSize own = OwnViewExtent();
    bool need_v = IsScrollBarEnabled(true) && own.cy > client.Height();
    const bool need_h = IsScrollBarEnabled(false) && own.cx > client.Width() - (need_v ? sb : 0);
    // The horizontal bar takes height, hence this second look. With a client of 100 by 100, bars
    // of 16 and a view of 110 by 95, the height fits at first, the width needs a bar, and 95 no
    // longer fits in the remaining 84. No third pass is needed: need_v can turn true here only
    // when need_h already is.
    need_v = IsScrollBarEnabled(true) && own.cy > client.Height() - (need_h ? sb : 0);
    ShowScrollBar(SSB_VERT, need_v);
    ShowScrollBar(SSB_HORZ, need_h);
    const CRect shown = GetViewRect();
    const CSize view = GetViewSize();
    // The maximum is the last pixel, so a view of 300 with 100 shown scrolls from 0 to 200. An
    // axis without a bar goes back to 0, or its children would stay shifted.
    SetScrollInfo(true, 0, view.cy - 1, shown.Height(), need_v ? GetScrollPos(true) : 0, false);
    SetScrollInfo(false, 0, view.cx - 1, shown.Width(), need_h ? GetScrollPos(false) : 0, false);
}

CRect SScrollView::GetChildrenLayoutRect() {
    UpdateScrollBars();
    const CRect view = GetViewRect();
    const CSize size = GetViewSize();
    const int left = view.left - GetScrollPos(false), top = view.top - GetScrollPos(true);
    return CRect(left, top, left + size.cx, top + size.cy);
}

bool SScrollView::OnScroll(bool vertical, UINT code, int track_pos) {
    if (!SPanel::OnScroll(vertical, code, track_pos)) return false;
    // The children's rectangles include the scroll offset, so they have to be placed again.
    UpdateChildrenPosition();
    return true;
}

}  // namespace SOUI
