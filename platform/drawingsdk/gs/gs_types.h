#pragma once
// Device coordinates: points and rectangles in pixels, as views and devices are placed; render modes.

struct OdGsDCPoint {
    long x = 0;
    long y = 0;
    OdGsDCPoint() = default;
    OdGsDCPoint(long xx, long yy) : x(xx), y(yy) {}
};

// A device rectangle; the SDK passes the lower-left corner as m_min (larger y) and the
// upper-right as m_max, so y may run either way.
struct OdGsDCRect {
    OdGsDCPoint m_min, m_max;
    OdGsDCRect() = default;
    OdGsDCRect(const OdGsDCPoint& min, const OdGsDCPoint& max) : m_min(min), m_max(max) {}
    OdGsDCRect(long xmin, long xmax, long ymin, long ymax) : m_min(xmin, ymin), m_max(xmax, ymax) {}
};

// How a view shades what it shows.
enum class OdGsRenderMode { k2DOptimized = 0, kWireframe = 1, kHiddenLine = 2, kFlatShaded = 3, kGouraudShaded = 4 };
