/*
 * Places and measures the visible children of an element, either by their own coordinates or in a
 * line. Both layouts take sizes from ChildSize, which measures a child only when one of its axes
 * wraps. The anchored layout works through the children in order, because a coordinate can refer
 * to the sibling placed before. The linear layout first collects sizes and weights, then shares
 * out the length left over, and only then moves the children. Measuring moves none of them.
 */
#include "platform/soui/layout.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace SOUI {

namespace {

// Hidden children are passed over entirely: they take no room, add no interval and do not count as
// the previous sibling.
template <class F>
void ForVisibleChildren(SWindow& parent, F&& f) {
    for (std::size_t i = 0; i < parent.GetChildrenCount(); ++i) {
        SWindow* child = parent.GetChild(i);
        if (child->IsVisible()) f(*child);
    }
}

// The size along one axis that needs no measuring, or nothing.
std::optional<int> FixedAxis(SWindow& child, const SLayoutSize& size, int offered) {
    // The offer can be negative once the extends are taken off a small parent; a filling child
    // then gets 0.
    if (size.IsFill()) return std::max(0, offered);
    if (size.IsSpecified()) return child.LengthToPixels(size);
    return std::nullopt;
}

}  // namespace

CSize ChildSize(SWindow& child, int width, int height) {
    const LayoutParam& p = child.GetLayoutParam();
    const std::optional<int> cx = FixedAxis(child, p.width, width), cy = FixedAxis(child, p.height, height);
    if (cx && cy) return CSize(*cx, *cy);
    // Measured once for both axes: measuring per axis doubled the work at every level of nesting.
    const CSize desired = child.GetDesiredSize(width, height);
    // A fixed axis keeps its own value even when the other one had to be measured.
    return CSize(cx.value_or(desired.cx), cy.value_or(desired.cy));
}

// --- anchor ----------------------------------------------------------------------------------

namespace {

// Resolves one coordinate along one axis; the caller passes left and right for x, top and bottom
// for y. Without a previous sibling, the two sibling kinds count from the parent's start. For an
// axis from 100 to 300, an end offset of 10 gives 290 and a centre offset of 10 gives 210.
LONG Coordinate(const SWindow& child, const PosItem& item, LONG start, LONG end, LONG prev_start, LONG prev_end,
                bool has_prev) {
    const int off = item.offset.ToPixels(child.GetScale());
    switch (item.kind) {
        case PosItem::Kind::kStart: return start + off;
        case PosItem::Kind::kEnd: return end - off;
        case PosItem::Kind::kCenter: return (start + end) / 2 + off;
        case PosItem::Kind::kPercent:
            // A percentage is read from the raw value, not from `off`, because the scale must not
            // change it: 25 on an axis from 100 to 300 gives 150.
            return start + static_cast<LONG>(std::lround((end - start) * item.offset.value / 100.0));
        case PosItem::Kind::kAfterPrev: return (has_prev ? prev_end : start) + off;
        case PosItem::Kind::kBeforePrev: return (has_prev ? prev_start : start) - off;
        case PosItem::Kind::kSize: return start + off;
    }
    return start;
}

// Works out a child's rectangle without moving it, so that layout and measuring share the same
// rules. No coordinates means the content's top left corner, two fix the top left corner and leave
// the size to ChildSize, and four fix both corners.
CRect PlaceAnchored(SWindow& child, const CRect& content, const CRect* prev) {
    const LayoutParam& p = child.GetLayoutParam();
    const RECT extend = p.ExtendPixels(child.GetScale());
    const bool has_prev = prev != nullptr;
    const CRect pr = has_prev ? *prev : CRect();
    if (p.pos.empty()) {
        const CSize size = ChildSize(child, content.Width() - extend.left - extend.right,
                                     content.Height() - extend.top - extend.bottom);
        const LONG x = content.left + extend.left, y = content.top + extend.top;
        return CRect(x, y, x + size.cx, y + size.cy);
    }
    const LONG x1 = Coordinate(child, p.pos[0], content.left, content.right, pr.left, pr.right, has_prev) + extend.left;
    const LONG y1 = Coordinate(child, p.pos[1], content.top, content.bottom, pr.top, pr.bottom, has_prev) + extend.top;
    LONG x2, y2;
    if (p.pos.size() == 4) {
        // A size counts from the child's own near edge, so it needs x1 first: with x1 at 10, a
        // size of 50 ends at 60. Coordinate would count it from the parent's start.
        x2 = p.pos[2].kind == PosItem::Kind::kSize
                 ? x1 + p.pos[2].offset.ToPixels(child.GetScale())
                 : Coordinate(child, p.pos[2], content.left, content.right, pr.left, pr.right, has_prev);
        y2 = p.pos[3].kind == PosItem::Kind::kSize
                 ? y1 + p.pos[3].offset.ToPixels(child.GetScale())
                 : Coordinate(child, p.pos[3], content.top, content.bottom, pr.top, pr.bottom, has_prev);
    } else {
        // The child is offered what lies between its corner and the far edges of the content.
        const CSize size = ChildSize(child, content.right - x1, content.bottom - y1);
        x2 = x1 + size.cx;
        y2 = y1 + size.cy;
    }
    // Far edges that fall before the near ones collapse the child to zero size instead of giving
    // an inverted rectangle.
    return CRect(x1, y1, std::max(x1, x2), std::max(y1, y2));
}

}  // namespace

void SAnchorLayout::LayoutChildren(SWindow& parent, const CRect& content) {
    std::optional<CRect> prev;
    ForVisibleChildren(parent, [&](SWindow& child) {
        const CRect placed = PlaceAnchored(child, content, prev ? &*prev : nullptr);
        child.Move(placed);
        // The next child measures from this rectangle as placed, without the space its extend asks
        // for on the right and below.
        prev = placed;
    });
}

CSize SAnchorLayout::MeasureChildren(SWindow& parent, int width, int height) {
    // Where the children would go from the origin; ends counted from the far edge need an extent
    // to measure against, so they are taken at their own size.
    const CRect content(0, 0, std::max(width, 0), std::max(height, 0));
    CSize extent;
    std::optional<CRect> prev;
    ForVisibleChildren(parent, [&](SWindow& child) {
        const CRect placed = PlaceAnchored(child, content, prev ? &*prev : nullptr);
        const RECT extend = child.GetLayoutParam().ExtendPixels(child.GetScale());
        // The extent is the farthest edge reached, not a sum: children ending at 80 and 120 need
        // 120.
        extent.cx = std::max(extent.cx, placed.right + extend.right);
        extent.cy = std::max(extent.cy, placed.bottom + extend.bottom);
        prev = placed;
    });
    return extent;
}

// --- linear ----------------------------------------------------------------------------------

namespace {

// One visible child during a linear layout pass: `main` is its length along the layout's
// direction, `cross` its size across it, both without the extend. A weight above 0 means that
// `main` is settled only when the leftover length is shared.
struct Slot {
    SWindow* child;
    RECT extend;
    int main = 0;
    int cross = 0;
    float weight = 0;
};

}  // namespace

void SLinearLayout::LayoutChildren(SWindow& parent, const CRect& content) {
    const int main_extent = vertical_ ? content.Height() : content.Width();
    const int cross_extent = vertical_ ? content.Width() : content.Height();
    const int interval = parent.LengthToPixels(interval_);

    std::vector<Slot> slots;
    int used = 0;
    float weights = 0;
    ForVisibleChildren(parent, [&](SWindow& child) {
        Slot slot{&child, child.GetLayoutParam().ExtendPixels(child.GetScale())};
        const LayoutParam& p = child.GetLayoutParam();
        const SLayoutSize& main_size = vertical_ ? p.height : p.width;
        const int main_ext = vertical_ ? slot.extend.top + slot.extend.bottom : slot.extend.left + slot.extend.right;
        const int cross_ext = vertical_ ? slot.extend.left + slot.extend.right : slot.extend.top + slot.extend.bottom;
        const int offered_w = vertical_ ? cross_extent - cross_ext : main_extent - main_ext;
        const int offered_h = vertical_ ? main_extent - main_ext : cross_extent - cross_ext;
        const CSize size = ChildSize(child, offered_w, offered_h);
        slot.cross = vertical_ ? size.cx : size.cy;
        // An explicit weight comes first; a child that merely fills the main axis counts as weight
        // 1.
        slot.weight = p.weight > 0 ? p.weight : (main_size.IsFill() ? 1.0f : 0.0f);
        // A weighted child starts from 0, so its own size is not used along the main axis; only
        // its extend is reserved.
        slot.main = slot.weight > 0 ? 0 : (vertical_ ? size.cy : size.cx);
        used += slot.main + main_ext;
        weights += slot.weight;
        slots.push_back(slot);
    });
    if (!slots.empty()) used += interval * static_cast<int>(slots.size() - 1);
    // When the fixed children already overflow the parent, weighted ones get nothing and the fixed
    // ones keep their size.
    int left_over = std::max(0, main_extent - used);
    for (auto& slot : slots) {
        if (slot.weight <= 0) continue;
        // Dividing what is still left by the weights still left makes the shares add up exactly
        // despite rounding: 100 over three equal weights gives 33, then 67 / 2 rounded to 34, then
        // 33.
        const int share = static_cast<int>(std::lround(left_over * slot.weight / weights));
        slot.main = share;
        left_over -= share;
        weights -= slot.weight;
    }

    int at = vertical_ ? content.top : content.left;
    for (auto& slot : slots) {
        const LayoutParam& p = slot.child->GetLayoutParam();
        // The child's own gravity overrides the layout's. With 100 of room and a child 40 across,
        // centre starts it at 30 and end at 60.
        const int gravity = p.gravity.value_or(gravity_);
        const int before = vertical_ ? slot.extend.left : slot.extend.top;
        const int after = vertical_ ? slot.extend.right : slot.extend.bottom;
        const int cross_start = (vertical_ ? content.left : content.top) + before;
        const int room = cross_extent - before - after;
        int cross_at = cross_start;
        if (gravity == 0)
            cross_at = cross_start + (room - slot.cross) / 2;
        else if (gravity > 0)
            cross_at = cross_start + room - slot.cross;
        at += vertical_ ? slot.extend.top : slot.extend.left;
        if (vertical_)
            slot.child->Move(CRect(cross_at, at, cross_at + slot.cross, at + slot.main));
        else
            slot.child->Move(CRect(at, cross_at, at + slot.main, cross_at + slot.cross));
        at += slot.main + (vertical_ ? slot.extend.bottom : slot.extend.right) + interval;
    }
}

// Adds up the children along the direction and takes the largest across it, extends included.
// Three children 20 high with an interval of 5 need 70 in a column.
CSize SLinearLayout::MeasureChildren(SWindow& parent, int width, int height) {
    int main = 0, cross = 0, count = 0;
    ForVisibleChildren(parent, [&](SWindow& child) {
        const RECT e = child.GetLayoutParam().ExtendPixels(child.GetScale());
        const CSize size = ChildSize(child, width, height);
        const int w = size.cx + e.left + e.right, h = size.cy + e.top + e.bottom;
        main += vertical_ ? h : w;
        cross = std::max(cross, vertical_ ? w : h);
        ++count;
    });
    if (count > 1) main += parent.LengthToPixels(interval_) * (count - 1);
    return vertical_ ? CSize(cross, main) : CSize(main, cross);
}

}  // namespace SOUI
