#include "platform/drawingsdk/gs/hairline_raster.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>

OdGsHairlineRaster::OdGsHairlineRaster(unsigned char* data, int width, int height, int stride, int minX, int minY,
                                       int maxX, int maxY)
    : data_(data),
      stride_(stride),
      minX_(std::max(0, minX)),
      minY_(std::max(0, minY)),
      maxX_(std::min(width, maxX)),
      maxY_(std::min(height, maxY)) {}

void OdGsHairlineRaster::setColor(std::uint32_t rgb, std::uint8_t alpha) {
    r_ = (rgb >> 16) & 0xFF;
    g_ = (rgb >> 8) & 0xFF;
    b_ = rgb & 0xFF;
    alpha_ = alpha / 255.0;
}

void OdGsHairlineRaster::plot(int x, int y, double coverage) {
    if (x < minX_ || y < minY_ || x >= maxX_ || y >= maxY_) return;
    const double a = std::clamp(coverage, 0.0, 1.0) * alpha_;
    if (a <= 0.0) return;
    auto* p = reinterpret_cast<std::uint32_t*>(data_ + std::size_t(y) * std::size_t(stride_)) + x;
    const std::uint32_t d = *p;
    const double k = 1.0 - a;
    const auto mix = [&](std::uint32_t src, unsigned shift) {
        return std::uint32_t(src * a + double((d >> shift) & 0xFF) * k + 0.5) << shift;
    };
    const std::uint32_t outA = std::uint32_t(255.0 * a + double((d >> 24) & 0xFF) * k + 0.5) << 24;
    *p = outA | mix(r_, 16) | mix(g_, 8) | mix(b_, 0);
}

void OdGsHairlineRaster::dot(double x, double y) { plot(int(std::floor(x)), int(std::floor(y)), 1.0); }

namespace {

// Lines that stray less than this across their length count as horizontal or vertical.
constexpr double kAxisSlack = 1.0 / 64;

// The centre of the pixel row or column a line at v falls in. A line on a pixel border goes to
// the pixel after it even when rounding left it a hair before: the same line a whole number of
// pixels further (a pan) lands on the same row.
constexpr double kBorderSlack = 1e-6;
double pixelCentre(double v) { return std::floor(v + kBorderSlack) + 0.5; }

}  // namespace

// Xiaolin Wu's line: two pixels across the line share the coverage by distance.
void OdGsHairlineRaster::line(double x0, double y0, double x1, double y1) {
    // what the line may colour lies within two pixels of its ends' box (caps, pixel centres,
    // the pixel on either side, the move onto a whole row or column): a band of rows passes by
    // the lines far from it at once
    if (std::max(y0, y1) + 2 < minY_ || std::min(y0, y1) - 2 >= maxY_ || std::max(x0, x1) + 2 < minX_ ||
        std::min(x0, x1) - 2 >= maxX_)
        return;
    if (pixelAligned_) {
        if (std::abs(y1 - y0) < kAxisSlack)
            y0 = y1 = pixelCentre((y0 + y1) / 2);
        else if (std::abs(x1 - x0) < kAxisSlack)
            x0 = x1 = pixelCentre((x0 + x1) / 2);
    }
    // half a pixel more at each end, as the caps of a stroked line cover
    const double len = std::hypot(x1 - x0, y1 - y0);
    if (len > 0) {
        const double ex = (x1 - x0) / len * 0.5, ey = (y1 - y0) / len * 0.5;
        x0 -= ex;
        y0 -= ey;
        x1 += ex;
        y1 += ey;
    }
    // pixel centres sit at half coordinates
    x0 -= 0.5;
    y0 -= 0.5;
    x1 -= 0.5;
    y1 -= 0.5;
    const bool steep = std::abs(y1 - y0) > std::abs(x1 - x0);
    if (steep) {
        std::swap(x0, y0);
        std::swap(x1, y1);
    }
    if (x0 > x1) {
        std::swap(x0, x1);
        std::swap(y0, y1);
    }
    const double dx = x1 - x0, dy = y1 - y0;
    if (dx < 1e-9) {
        plot(int(std::lround(steep ? y0 : x0)), int(std::lround(steep ? x0 : y0)), 1.0);
        return;
    }
    const double gradient = dy / dx;
    auto put = [&](int major, int minor, double c) {
        if (steep)
            plot(minor, major, c);
        else
            plot(major, minor, c);
    };
    // the rows/columns the line spans, limited to the clip window
    const int lo = steep ? minY_ : minX_, hi = steep ? maxY_ : maxX_;
    int from = int(std::lround(x0)), to = int(std::lround(x1));
    int first = std::max(from, lo - 1), last = std::min(to, hi);
    // and to where it crosses the window's other side: a band of rows passes by the length of a
    // long line beside it. Pixels go to yi and yi + 1 below and above y, so only where y lies in
    // [across0 - 1, across1) is anything written; a pixel of slack either side covers rounding.
    const int across0 = steep ? minX_ : minY_, across1 = steep ? maxX_ : maxY_;
    if (gradient == 0) {
        if (!(y0 >= across0 - 2 && y0 <= across1 + 1)) return;
    } else {
        const double xa = x0 + (across0 - 2 - y0) / gradient, xb = x0 + (across1 + 1 - y0) / gradient;
        const double low = std::min(xa, xb), high = std::max(xa, xb);
        if (low > first) first = int(std::min(double(last) + 1, std::floor(low)));
        if (high < last) last = int(std::max(double(first) - 1, std::ceil(high)));
    }
    const double endWeightStart = 1.0 - (x0 + 0.5 - std::floor(x0 + 0.5));
    const double endWeightEnd = x1 + 0.5 - std::floor(x1 + 0.5);
    for (int x = first; x <= last; ++x) {
        const double y = y0 + gradient * (x - x0);
        const int yi = int(std::floor(y));
        const double f = y - yi;
        double w = 1.0;
        if (x == from)
            w = from == to ? (x1 - x0) : endWeightStart;
        else if (x == to)
            w = endWeightEnd;
        put(x, yi, (1.0 - f) * w);
        put(x, yi + 1, f * w);
    }
}
