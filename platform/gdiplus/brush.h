#pragma once
// GDI+ brushes: a picture repeated or clamped over what a graphics fills.

#include "platform/gdiplus/gdiplus_types.h"

typedef struct _cairo_pattern cairo_pattern_t;

namespace Gdiplus {

class Image;

class Brush {
public:
    virtual ~Brush();
    Brush(const Brush&) = delete;
    Brush& operator=(const Brush&) = delete;
    Status GetLastStatus() const;
    // The cairo source the brush paints with; null when the brush could not be made.
    cairo_pattern_t* pattern() const { return pattern_; }

protected:
    Brush() = default;
    cairo_pattern_t* pattern_ = nullptr;
    mutable Status lastStatus_ = Ok;
};

class TextureBrush : public Brush {
public:
    // The part `dstRect` of the image, placed at the origin; WrapModeClamp leaves everything
    // outside it transparent, the tile modes repeat it.
    TextureBrush(Image* image, WrapMode wrapMode, const Rect& dstRect);
    TextureBrush(Image* image, WrapMode wrapMode = WrapModeTile);
};

}  // namespace Gdiplus
