#include "platform/drawingsdk/gs/glyph_masks.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>

namespace {

constexpr double kLargestMaskPixels = 16.0;  // larger glyphs are few on screen: filled as paths
constexpr double kLinearSteps = 1024.0;
constexpr int kSubpixelSteps = 4;

}  // namespace

std::size_t OdGsGlyphMasks::KeyHash::operator()(const Key& k) const noexcept {
    std::size_t h = std::hash<const void*>()(k.glyph);
    for (std::int32_t v : {k.a, k.b, k.c, k.d, std::int32_t(k.subX << 8 | k.subY)})
        h = h * 1000003u ^ std::hash<std::int32_t>()(v);
    return h;
}

const OdGsGlyphMasks::Mask& OdGsGlyphMasks::mask(const Key& key, const OdAffine2d& linear, double fx, double fy) {
    if (auto it = masks_.find(key); it != masks_.end()) return it->second;
    Mask& made = masks_[key];
    const OdAffine2d place{linear.a, linear.b, linear.c, linear.d, fx, fy};
    double x0 = 1e300, y0 = 1e300, x1 = -1e300, y1 = -1e300;
    for (const auto& contour : key.glyph->contours)
        for (const auto& p : contour) {
            const OdTextPoint q = place.apply(p);
            x0 = std::min(x0, q.x);
            y0 = std::min(y0, q.y);
            x1 = std::max(x1, q.x);
            y1 = std::max(y1, q.y);
        }
    if (!(x0 <= x1 && y0 <= y1)) return made;
    made.x = int(std::floor(x0)) - 1;
    made.y = int(std::floor(y0)) - 1;
    const int w = int(std::ceil(x1)) - made.x + 1, h = int(std::ceil(y1)) - made.y + 1;
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_A8, w, h);
    cairo_t* cr = cairo_create(surface);
    for (const auto& contour : key.glyph->contours) {
        if (contour.size() < 3) continue;
        bool first = true;
        for (const auto& p : contour) {
            const OdTextPoint q = place.apply(p);
            if (first)
                cairo_move_to(cr, q.x - made.x, q.y - made.y);
            else
                cairo_line_to(cr, q.x - made.x, q.y - made.y);
            first = false;
        }
        cairo_close_path(cr);
    }
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
    cairo_fill(cr);
    cairo_destroy(cr);
    cairo_surface_flush(surface);
    made.surface.reset(surface, cairo_surface_destroy);
    return made;
}

bool OdGsGlyphMasks::draw(cairo_t* cr, const OdGlyph& glyph, const OdAffine2d& toDevice, std::uint32_t rgb,
                          std::uint8_t alpha) {
    const double size = std::max(std::hypot(toDevice.a, toDevice.b), std::hypot(toDevice.c, toDevice.d));
    if (!(size <= kLargestMaskPixels) || !std::isfinite(toDevice.e) || !std::isfinite(toDevice.f) ||
        std::abs(toDevice.e) > 1e6 || std::abs(toDevice.f) > 1e6)
        return false;
    const double px = std::floor(toDevice.e), py = std::floor(toDevice.f);
    const int subX = std::min(kSubpixelSteps - 1, int((toDevice.e - px) * kSubpixelSteps));
    const int subY = std::min(kSubpixelSteps - 1, int((toDevice.f - py) * kSubpixelSteps));
    const Key key{&glyph,
                  std::int32_t(std::lround(toDevice.a * kLinearSteps)),
                  std::int32_t(std::lround(toDevice.b * kLinearSteps)),
                  std::int32_t(std::lround(toDevice.c * kLinearSteps)),
                  std::int32_t(std::lround(toDevice.d * kLinearSteps)),
                  std::uint8_t(subX),
                  std::uint8_t(subY)};
    const Mask& m = mask(key, toDevice, (subX + 0.5) / kSubpixelSteps, (subY + 0.5) / kSubpixelSteps);
    if (!m.surface) return true;
    cairo_set_source_rgba(cr, ((rgb >> 16) & 0xFF) / 255.0, ((rgb >> 8) & 0xFF) / 255.0, (rgb & 0xFF) / 255.0,
                          alpha / 255.0);
    cairo_mask_surface(cr, m.surface.get(), px + m.x, py + m.y);
    return true;
}
