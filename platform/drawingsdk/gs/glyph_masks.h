#pragma once
// Small filled glyphs drawn from coverage masks: each glyph is rasterised once per size,
// slant and quarter-pixel position and then stamped wherever it occurs, so that text costs
// in proportion to the glyphs drawn rather than to their outline points.

#include <cstdint>
#include <memory>
#include <unordered_map>

#include "platform/drawingsdk/text/affine2d.h"
#include "platform/drawingsdk/text/glyph.h"

typedef struct _cairo cairo_t;
typedef struct _cairo_surface cairo_surface_t;

class OdGsGlyphMasks {
public:
    // Stamps the glyph placed by toDevice (glyph units to device pixels) in the colour; false
    // when it is too large for a mask and must be filled as a path.
    bool draw(cairo_t* cr, const OdGlyph& glyph, const OdAffine2d& toDevice, std::uint32_t rgb, std::uint8_t alpha);

private:
    struct Key {
        const OdGlyph* glyph;
        std::int32_t a, b, c, d;  // linear part in 1/1024 pixels per unit
        std::uint8_t subX, subY;  // quarter-pixel position
        bool operator==(const Key&) const = default;
    };
    struct KeyHash {
        std::size_t operator()(const Key& k) const noexcept;
    };
    struct Mask {
        std::shared_ptr<cairo_surface_t> surface;  // null for a glyph that covers nothing
        int x = 0, y = 0;                          // its top-left corner from the glyph's pixel
    };
    const Mask& mask(const Key& key, const OdAffine2d& linear, double fx, double fy);

    std::unordered_map<Key, Mask, KeyHash> masks_;
};
