/*
 * Adds weights, text padding and divider lines to the header. Loading the items fills two lists in
 * the order they are declared, and both are later looked up by an item's order. With matchParent
 * on, each move or resize shares the header's width out again by weight; drawing takes the divider
 * lines off an item's rectangle before the base class paints the rest.
 */
#include "ui/controls/header_ctrl_ex.h"

#include <cstdio>
#include <numeric>

#include "platform/soui/attribute_text.h"
#include "platform/soui/layout_size.h"

namespace SOUI {

bool SHeaderCtrlEx::IsClass(std::wstring_view class_name) const {
    return EqualsNoCase(class_name, kClassName) || SHeaderCtrl::IsClass(class_name);
}

HRESULT SHeaderCtrlEx::OnAttribute(std::wstring_view name, std::wstring_view value, bool loading) {
    if (EqualsNoCase(name, L"matchParent")) {
        // Only the number 1 turns this on; other numbers and unreadable text turn it off.
        match_parent_ = ParseInteger(value).value_or(0) == 1;
        return S_FALSE;
    }
    if (EqualsNoCase(name, L"dividerSkin")) return divider_skin_.Set(value);
    if (EqualsNoCase(name, L"dividerRight")) {
        divider_right_ = ParseBool(value);
        return S_OK;
    }
    return SHeaderCtrl::OnAttribute(name, value, loading);
}

bool SHeaderCtrlEx::TakeChildNode(pugi::xml_node node) {
    if (!SHeaderCtrl::TakeChildNode(node)) return false;
    // Emptied first, so that loading items again does not add to the old entries.
    weights_.clear();
    paddings_.clear();
    int index = 0;
    for (const auto& item : node.children("item")) {
        // A layout width is a number of pixels (or a weight), whatever unit it names.
        const auto width = SLayoutSize::Parse(FromUtf8(item.attribute("width").as_string("50")), SizeUnit::kPx);
        // A width that is missing, unreadable or unspecified counts as 50. The same number serves
        // as the starting width and as the weight.
        const int pixels = width && width->IsSpecified() ? static_cast<int>(width->value) : 50;
        SetItemWidth(index++, pixels);
        weights_.push_back(pixels);
        RECT padding{};
        // Sides that are not given stay 0, since the rectangle starts zeroed: "8,2" sets just left
        // and top.
        std::sscanf(item.attribute("itemPadding").as_string("0,0,0,0"), "%d,%d,%d,%d", &padding.left, &padding.top,
                    &padding.right, &padding.bottom);
        paddings_.push_back(padding);
    }
    if (match_parent_) SetAttribute(L"fixWidth", L"1");
    return true;
}

std::vector<int> SHeaderCtrlEx::Distribute(const std::vector<int>& weights, const std::vector<int>& widths, int width) {
    std::vector<int> result = widths;
    const long long sum = std::accumulate(weights.begin(), weights.end(), 0LL);
    // Also covers an empty list, for which size() - 1 below would wrap around.
    if (sum == 0) return result;
    std::size_t first = 0;
    while (first < weights.size() && weights[first] == 0) ++first;
    int rest = width;
    for (std::size_t k = weights.size() - 1; k > first; --k) {
        if (weights[k] == 0) continue;
        // Multiplied as long long so that a large width times a large weight does not overflow.
        result[k] = static_cast<int>(static_cast<long long>(width) * weights[k] / sum);
        rest -= result[k];
    }
    // The first weighted column takes what is left, rounding included. Weights 1,1,1 over 100 give
    // 33 to the last two and 34 to the first.
    result[first] = rest;
    return result;
}

void SHeaderCtrlEx::OnMoved() {
    SHeaderCtrl::OnMoved();
    if (!match_parent_ || GetItemCount() == 0) return;
    std::vector<int> weights(GetItemCount()), widths(GetItemCount());
    for (int i = 0; i < GetItemCount(); ++i) {
        const int order = GetItem(i).order;
        // An item beyond those loaded from the layout has no weight; it gets 0 and keeps its
        // width.
        weights[i] = order < static_cast<int>(weights_.size()) ? weights_[order] : 0;
        widths[i] = GetItem(i).cx;
    }
    const std::vector<int> shared = Distribute(weights, widths, GetWindowRect().Width());
    for (int i = 0; i < GetItemCount(); ++i) SetItemWidth(i, shared[i]);
}

CRect SHeaderCtrlEx::ItemTextRect(const CRect& rect, const SHDITEM& item) const {
    if (item.order < 0 || item.order >= static_cast<int>(paddings_.size()))
        return SHeaderCtrl::ItemTextRect(rect, item);
    const RECT& padding = paddings_[item.order];
    const auto px = [this](long dp) { return LengthToPixels(SLayoutSize{static_cast<float>(dp)}); };
    CRect text = rect;
    text.DeflateRect(RECT{px(padding.left), px(padding.top), px(padding.right), px(padding.bottom)});
    return text;
}

void SHeaderCtrlEx::DrawItem(SRenderTarget& rt, const CRect& rect, const SHDITEM& item) {
    CRect inner = rect;
    if (ISkinObj* divider = divider_skin_.Get(GetScale())) {
        // Every item but the first gives up one pixel on its left for the line. With dividerRight
        // the last also gives one on its right: 100 to 200 becomes 101 to 199.
        if (item.order > 0) {
            inner.left += 1;
            divider->Draw(rt, CRect(inner.left - 1, inner.top, inner.left, inner.bottom), item.state);
        }
        if (item.order == GetItemCount() - 1 && divider_right_) {
            inner.right -= 1;
            divider->Draw(rt, CRect(inner.right, inner.top, inner.right + 1, inner.bottom), item.state);
        }
    }
    SHeaderCtrl::DrawItem(rt, inner, item);
}

}  // namespace SOUI
