/*
 * Holds the columns in a vector in display order and works out each column's place from the
 * visible widths before it, so painting, hit testing, edge grips and drop gaps agree without
 * stored positions. A left press chooses one of two modes: sizing_ holds the column whose edge was
 * gripped, otherwise pressed_ holds the column under the pointer. Later moves and the release test
 * sizing_ first, then pressed_, and can end in a width, swap or click event. Those fields, like
 * hot_, are plain indices into the vector, so code that removes columns must reset them.
 */
#include "platform/soui/header_ctrl.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "platform/soui/application.h"
#include "platform/soui/attribute_text.h"
#include "platform/soui/control_attributes.h"
#include "platform/soui/list_events.h"
#include "platform/soui/render_target.h"
#include "platform/soui/text_format.h"

namespace SOUI {

namespace {

constexpr int kEdgeGrip = 4;   // pixels either side of a column edge that start a resize
constexpr int kDragStart = 5;  // pixels a press moves before the column moves with it
// Limits dragging only; InsertItem and SetItemWidth accept widths down to 0.
constexpr int kMinWidth = 8;

}  // namespace

bool SHeaderCtrl::IsClass(std::wstring_view class_name) const {
    return EqualsNoCase(class_name, kClassName) || SWindow::IsClass(class_name);
}

HRESULT SHeaderCtrl::OnAttribute(std::wstring_view name, std::wstring_view value, bool loading) {
    if (EqualsNoCase(name, L"itemSkin")) return item_skin_.Set(value);
    if (EqualsNoCase(name, L"sortSkin")) return sort_skin_.Set(value);
    if (EqualsNoCase(name, L"fixWidth")) {
        fix_width_ = ParseBool(value);
        return S_FALSE;
    }
    if (EqualsNoCase(name, L"itemSwapEnable")) {
        swap_enable_ = ParseBool(value);
        return S_FALSE;
    }
    if (EqualsNoCase(name, L"sortHeader")) {
        sort_header_ = ParseBool(value);
        return S_FALSE;
    }
    return SWindow::OnAttribute(name, value, loading);
}

bool SHeaderCtrl::TakeChildNode(pugi::xml_node node) {
    if (std::string_view(node.name()) != "items") return false;
    SApplication& app = SApplication::Get();
    items_scale_ = GetScale();
    for (const auto& item : node.children("item")) {
        const std::wstring title = app.ResolveValue(Trim(FromUtf8(item.text().get())));
        int width = 50;
        // A missing width is parsed as "50" in the default unit, while text that fails to parse,
        // or a size that is not specified, gives 50 pixels outright.
        if (const auto size =
                SLayoutSize::Parse(FromUtf8(item.attribute("width").as_string("50")), app.GetDefaultUnit())) {
            width = size->IsSpecified() ? LengthToPixels(*size) : 50;
        }
        const int index = InsertItem(-1, title, width, item.attribute("sortFlag").as_int(ST_NULL),
                                     static_cast<LPARAM>(item.attribute("userData").as_llong(0)));
        items_[index].visible = item.attribute("visible").as_bool(true);
    }
    return true;
}

// Rescales the current widths rather than the layout's, so widths the user dragged are kept. From
// scale 100 to 200, widths 100, 80 and 50 become 200, 160 and 100; going on to 150 makes them 150,
// 120 and 75. Scales of zero or less are skipped, which also keeps the division away from zero.
void SHeaderCtrl::OnScaleChanged(int scale) {
    if (scale > 0 && items_scale_ > 0 && scale != items_scale_) {
        for (SHDITEM& item : items_) {
            item.cx = static_cast<int>(std::lround(static_cast<double>(item.cx) * scale / items_scale_));
        }
        items_scale_ = scale;
        if (!items_.empty()) {
            // The rows' cells follow the columns.
            EventHeaderItemChanging changed(this, 0, items_[0].cx, false);
            FireEvent(changed);
        }
    }
    SWindow::OnScaleChanged(scale);
}

// --- items -----------------------------------------------------------------------------------

int SHeaderCtrl::InsertItem(int index, const std::wstring& text, int width, int sort_flag, LPARAM data) {
    if (index < 0 || index > GetItemCount()) index = GetItemCount();
    SHDITEM item;
    item.text = text;
    item.cx = std::max(0, width);
    item.sort_flag = sort_flag;
    item.data = data;
    // The order counts insertions, not positions: a column inserted in front of three others gets
    // order 3, not 0.
    item.order = GetItemCount();
    items_.insert(items_.begin() + index, item);
    Invalidate();
    return index;
}

bool SHeaderCtrl::DeleteItem(int index) {
    if (index < 0 || index >= GetItemCount()) return false;
    const int order = items_[index].order;
    items_.erase(items_.begin() + index);
    // Closes the gap in the orders: deleting order 1 from 2, 0, 1 leaves 1, 0.
    for (auto& item : items_) {
        if (item.order > order) --item.order;
    }
    // These indices may now point at a neighbour or past the end, so a hover, press or resize
    // under way is dropped.
    hot_ = pressed_ = sizing_ = -1;
    Invalidate();
    return true;
}

void SHeaderCtrl::DeleteAllItems() {
    items_.clear();
    hot_ = pressed_ = sizing_ = -1;
    Invalidate();
}

bool SHeaderCtrl::SetItemWidth(int index, int width, bool notify) {
    if (index < 0 || index >= GetItemCount()) return false;
    items_[index].cx = std::max(0, width);
    Invalidate();
    if (notify) {
        EventHeaderItemChanging args(this, index, items_[index].cx, false);
        FireEvent(args);
    }
    return true;
}

bool SHeaderCtrl::SetItemSort(int index, int sort_flag) {
    if (index < 0 || index >= GetItemCount()) return false;
    items_[index].sort_flag = sort_flag;
    Invalidate();
    return true;
}

int SHeaderCtrl::GetTotalWidth() const {
    int total = 0;
    for (const auto& item : items_) total += item.visible ? item.cx : 0;
    return total;
}

// Adds up the visible widths anew on each call. A hidden column gets an empty rectangle where it
// would stand, and an index at or past the end gets one after the last column. The index must not
// be negative.
CRect SHeaderCtrl::GetItemRect(int index) const {
    const CRect client = GetClientRect();
    int x = client.left;
    for (int i = 0; i < index && i < GetItemCount(); ++i) x += items_[i].visible ? items_[i].cx : 0;
    const int width = index < GetItemCount() && items_[index].visible ? items_[index].cx : 0;
    return CRect(x, client.top, x + width, client.bottom);
}

int SHeaderCtrl::HitTest(CPoint point) const {
    for (int i = 0; i < GetItemCount(); ++i) {
        if (GetItemRect(i).PtInRect(point)) return i;
    }
    return -1;
}

int SHeaderCtrl::EdgeAt(CPoint point) const {
    if (fix_width_ || !GetClientRect().PtInRect(point)) return -1;
    // Goes from the right so that, of several edges in reach, the last wins. With widths 100 and 0
    // both edges lie at 100, and picking the second lets the collapsed column be pulled open
    // again.
    for (int i = GetItemCount() - 1; i >= 0; --i) {
        if (!items_[i].visible) continue;
        if (std::abs(point.x - GetItemRect(i).right) <= kEdgeGrip) return i;
    }
    return -1;
}

// --- painting --------------------------------------------------------------------------------

void SHeaderCtrl::OnPaint(SRenderTarget& rt) {
    rt.SelectFont(GetFont(), GetScale());
    for (int i = 0; i < GetItemCount(); ++i) {
        if (items_[i].visible) DrawItem(rt, GetItemRect(i), items_[i]);
    }
    if (dragging_ && drop_at_ >= 0) {
        // A drop_at_ equal to the count means after the last column, so that column's right edge
        // is marked instead.
        const int x = drop_at_ < GetItemCount() ? GetItemRect(drop_at_).left : GetItemRect(GetItemCount() - 1).right;
        const CRect client = GetClientRect();
        rt.FillSolidRect(CRect(x - 1, client.top, x + 1, client.bottom), RGBA(0, 120, 215, 255));
    }
}

void SHeaderCtrl::DrawItem(SRenderTarget& rt, const CRect& rect, const SHDITEM& item) {
    if (ISkinObj* skin = item_skin_.Get(GetScale())) {
        skin->Draw(rt, rect, item.state);
    } else {
        if (item.state & (WndState_Hover | WndState_PushDown)) {
            rt.FillSolidRect(rect,
                             item.state & WndState_PushDown ? RGBA(204, 228, 247, 255) : RGBA(229, 241, 251, 255));
        }
        rt.DrawLine(CPoint(rect.right - 1, rect.top + 3), CPoint(rect.right - 1, rect.bottom - 4),
                    RGBA(218, 218, 218, 255));
        rt.DrawLine(CPoint(rect.left, rect.bottom - 1), CPoint(rect.right - 1, rect.bottom - 1),
                    RGBA(218, 218, 218, 255));
    }
    const CRect text = ItemTextRect(rect, item);
    const UINT align = GetTextFormat() & (DT_CENTER | DT_RIGHT);
    rt.DrawText(item.text, text, align | DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS, GetTextColor());
    if (item.sort_flag == ST_NULL) return;
    const bool up = item.sort_flag == ST_UP;
    if (ISkinObj* marks = sort_skin_.Get(GetScale())) {
        const CSize size = marks->GetSkinSize();
        // The mark goes to the left only for right-aligned titles, away from their text.
        const int x = align & DT_RIGHT ? rect.left + 2 : rect.right - 2 - size.cx;
        const int y = rect.top + (rect.Height() - size.cy) / 2;
        marks->Draw(rt, CRect(x, y, x + size.cx, y + size.cy), up ? 0 : 1);
        return;
    }
    // A small triangle, point up or down.
    const int cx = align & DT_RIGHT ? rect.left + 8 : rect.right - 10, cy = (rect.top + rect.bottom) / 2;
    // Row i spans cx - i to cx + i. Pointing up, the tip is at cy - 2 and the base at cy + 1;
    // pointing down, the tip is at cy + 1 and the base at cy - 2.
    for (int i = 0; i < 4; ++i) {
        const int y = up ? cy - 2 + i : cy + 1 - i;
        rt.DrawLine(CPoint(cx - i, y), CPoint(cx + i, y), RGBA(110, 110, 110, 255));
    }
}

// --- input -----------------------------------------------------------------------------------

void SHeaderCtrl::SetHot(int index) {
    if (index == hot_) return;
    if (hot_ >= 0 && hot_ < GetItemCount()) items_[hot_].state &= ~WndState_Hover;
    hot_ = index;
    if (hot_ >= 0) items_[hot_].state |= WndState_Hover;
    Invalidate();
}

const wchar_t* SHeaderCtrl::GetCursorName(CPoint point) const {
    return sizing_ >= 0 || EdgeAt(point) >= 0 ? L"sizewe" : SWindow::GetCursorName(point);
}

void SHeaderCtrl::OnLButtonDown(UINT, CPoint point) {
    SetCapture();
    grab_x_ = point.x;
    // Edges are tried before titles because the grip reaches a few pixels into the columns on both
    // sides.
    sizing_ = EdgeAt(point);
    if (sizing_ >= 0) {
        grab_width_ = items_[sizing_].cx;
        return;
    }
    pressed_ = HitTest(point);
    dragging_ = false;
    if (pressed_ >= 0) {
        items_[pressed_].state |= WndState_PushDown;
        Invalidate();
    }
}

void SHeaderCtrl::OnMouseMove(UINT, CPoint point) {
    if (sizing_ >= 0) {
        // Measured from the press, not from the last move, so a clamped column waits for the
        // pointer to come back. Grabbed at 140 with width 140, a move to 70 gives 70 and a move to
        // 0 gives 8.
        items_[sizing_].cx = std::max(kMinWidth, grab_width_ + point.x - grab_x_);
        Invalidate();
        EventHeaderItemChanging args(this, sizing_, items_[sizing_].cx, false);
        FireEvent(args);
        return;
    }
    if (pressed_ >= 0 && swap_enable_) {
        if (!dragging_ && std::abs(point.x - grab_x_) >= kDragStart) dragging_ = true;
        if (dragging_) {
            // The gap nearest the pointer: before the column under it, or after the last.
            int at = GetItemCount();
            for (int i = 0; i < GetItemCount(); ++i) {
                const CRect r = GetItemRect(i);
                // The column's middle decides the side. With widths 100, 80 and 50 the middles are
                // 50, 140 and 205, so x 122 gives gap 1 and x 215 gives gap 3.
                if (point.x < (r.left + r.right) / 2) {
                    at = i;
                    break;
                }
            }
            drop_at_ = at;
            Invalidate();
        }
        return;
    }
    if (pressed_ < 0) SetHot(HitTest(point));
}

void SHeaderCtrl::OnLButtonUp(UINT, CPoint point) {
    ReleaseCapture();
    if (sizing_ >= 0) {
        const int index = std::exchange(sizing_, -1);
        EventHeaderItemChanging args(this, index, items_[index].cx, true);
        FireEvent(args);
        return;
    }
    const int pressed = std::exchange(pressed_, -1);
    if (pressed < 0) return;
    items_[pressed].state &= ~WndState_PushDown;
    Invalidate();
    if (dragging_) {
        dragging_ = false;
        const int at = std::exchange(drop_at_, -1);
        // The gap was counted with the column still in place, so gaps to its right shift by one
        // once it is taken out: column 0 dropped in gap 3 lands at 2. The gaps on either side of
        // the column both give its own index, and nothing moves.
        const int target = at > pressed ? at - 1 : at;
        if (at < 0 || target == pressed) return;
        SHDITEM moved = items_[pressed];
        items_.erase(items_.begin() + pressed);
        items_.insert(items_.begin() + target, moved);
        hot_ = -1;
        EventHeaderItemSwap args(this, pressed, target);
        FireEvent(args);
        return;
    }
    // A press released over another column or outside the header is no click.
    if (HitTest(point) != pressed) return;
    if (sort_header_) {
        SHDITEM& item = items_[pressed];
        // ST_NULL and ST_DOWN both turn to ST_UP. The flip comes before the event, so a handler
        // reads the new mark; the marks of other columns stay as they are.
        item.sort_flag = item.sort_flag == ST_UP ? ST_DOWN : ST_UP;
    }
    EventHeaderClick args(this, pressed);
    FireEvent(args);
}

void SHeaderCtrl::OnMouseLeave() {
    SWindow::OnMouseLeave();
    SetHot(-1);
}

}  // namespace SOUI
