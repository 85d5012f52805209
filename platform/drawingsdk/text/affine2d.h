#pragma once
// Plane affine maps: how glyphs are placed, scaled and slanted into a text's frame.

#include "platform/drawingsdk/text/glyph.h"

// 2D affine map x' = a x + c y + e, y' = b x + d y + f.
struct OdAffine2d {
    double a = 1, b = 0, c = 0, d = 1, e = 0, f = 0;
    OdTextPoint apply(const OdTextPoint& p) const { return {a * p.x + c * p.y + e, b * p.x + d * p.y + f}; }
    OdAffine2d then(const OdAffine2d& next) const;  // next ∘ this
    OdAffine2d inverse() const;                     // identity when singular
    double scale() const;                           // geometric mean of the axis scales
    static OdAffine2d rotation(double angle);
    static OdAffine2d translation(double x, double y) { return {1, 0, 0, 1, x, y}; }
};
