/*
 * Adds constructors, comparison and geometry to the platform's POINT, SIZE and RECT, and packs
 * colours into a DWORD. The structs derive from the plain ones without adding fields, so they can
 * be passed where those are expected. Rectangles are half-open, with right and bottom just
 * outside, and nothing here puts reversed edges in order: such a rectangle counts as empty.
 */
#pragma once
// The kit's small value types: wide strings, rectangles, sizes and points with the helpers
// layouts and painting use.

#include <algorithm>
#include <string>

#include "platform/win32/base_types.h"
#include "platform/win32/kernel_types.h"

namespace SOUI {

using SStringW = std::wstring;
// Colours hold red in the lowest byte and alpha in the highest.
using COLORREF = DWORD;
// White with alpha 0, the same value as RGBA(255, 255, 255, 0), so that colour can't be told from
// this one.
constexpr COLORREF CR_INVALID = 0x00FFFFFF;

// RGBA(0x1A, 0x73, 0xE8, 255) gives 0xFFE8731A. Each byte is widened before its shift, so a high
// alpha never reaches the sign bit of an int.
constexpr COLORREF RGBA(BYTE r, BYTE g, BYTE b, BYTE a) {
    return static_cast<COLORREF>(r) | (static_cast<COLORREF>(g) << 8) | (static_cast<COLORREF>(b) << 16) |
           (static_cast<COLORREF>(a) << 24);
}
constexpr BYTE GetRValue(COLORREF c) { return static_cast<BYTE>(c & 0xFF); }
constexpr BYTE GetGValue(COLORREF c) { return static_cast<BYTE>((c >> 8) & 0xFF); }
constexpr BYTE GetBValue(COLORREF c) { return static_cast<BYTE>((c >> 16) & 0xFF); }
constexpr BYTE GetAValue(COLORREF c) { return static_cast<BYTE>(c >> 24); }

struct CPoint : POINT {
    constexpr CPoint() = default;
    constexpr CPoint(LONG x_, LONG y_) : POINT{x_, y_} {}
    bool operator==(const CPoint& o) const { return x == o.x && y == o.y; }
};

struct CSize : SIZE {
    constexpr CSize() = default;
    constexpr CSize(LONG cx_, LONG cy_) : SIZE{cx_, cy_} {}
    bool operator==(const CSize& o) const { return cx == o.cx && cy == o.cy; }
};

struct CRect : RECT {
    constexpr CRect() = default;
    constexpr CRect(LONG l, LONG t, LONG r, LONG b) : RECT{l, t, r, b} {}
    constexpr CRect(const RECT& r) : RECT(r) {}  // NOLINT: rectangles convert freely

    LONG Width() const { return right - left; }
    LONG Height() const { return bottom - top; }
    CSize Size() const { return CSize(Width(), Height()); }
    CPoint TopLeft() const { return CPoint(left, top); }
    bool IsRectEmpty() const { return right <= left || bottom <= top; }
    bool PtInRect(POINT p) const { return p.x >= left && p.x < right && p.y >= top && p.y < bottom; }
    void OffsetRect(LONG dx, LONG dy) {
        left += dx;
        right += dx;
        top += dy;
        bottom += dy;
    }
    // The edges may cross: taking 3 from each side of a width of 4 leaves -2, which IsRectEmpty
    // reports.
    void DeflateRect(const RECT& by) {
        left += by.left;
        top += by.top;
        right -= by.right;
        bottom -= by.bottom;
    }
    void InflateRect(const RECT& by) {
        left -= by.left;
        top -= by.top;
        right += by.right;
        bottom += by.bottom;
    }
    // Empty (all zero) when the two do not overlap.
    CRect Intersect(const RECT& o) const {
        CRect r(std::max(left, o.left), std::max(top, o.top), std::min(right, o.right), std::min(bottom, o.bottom));
        return r.IsRectEmpty() ? CRect() : r;
    }
    // An empty side is ignored, so uniting with a default rectangle doesn't pull the result
    // towards 0,0.
    CRect Union(const RECT& o) const {
        if (IsRectEmpty()) return o;
        if (CRect(o).IsRectEmpty()) return *this;
        return CRect(std::min(left, o.left), std::min(top, o.top), std::max(right, o.right),
                     std::max(bottom, o.bottom));
    }
    bool operator==(const CRect& o) const {
        return left == o.left && top == o.top && right == o.right && bottom == o.bottom;
    }
};

}  // namespace SOUI
