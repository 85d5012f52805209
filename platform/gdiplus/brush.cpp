/*
 * Turns an image's rectangle into a cairo pattern that a fill paints with; a brush owns its
 * pattern, which stays null when the arguments are refused.
 */
#include "platform/gdiplus/brush.h"

#include <cairo.h>

#include "platform/gdiplus/image.h"

namespace Gdiplus {

Brush::~Brush() {
    if (pattern_) cairo_pattern_destroy(pattern_);
}

// Reading the status resets it to Ok, so a second call no longer reports the failure.
Status Brush::GetLastStatus() const {
    Status status = lastStatus_;
    lastStatus_ = Ok;
    return status;
}

TextureBrush::TextureBrush(Image* image, WrapMode wrapMode, const Rect& dstRect) {
    if (image == nullptr || image->surface() == nullptr || dstRect.Width <= 0 || dstRect.Height <= 0) {
        lastStatus_ = InvalidParameter;
        return;
    }
    cairo_surface_t* part =
        cairo_surface_create_for_rectangle(image->surface(), dstRect.X, dstRect.Y, dstRect.Width, dstRect.Height);
    pattern_ = cairo_pattern_create_for_surface(part);
    // The pattern holds its own reference to the surface.
    cairo_surface_destroy(part);
    cairo_pattern_set_extend(pattern_, wrapMode == WrapModeClamp ? CAIRO_EXTEND_NONE : CAIRO_EXTEND_REPEAT);
}

// A null image gives an empty rectangle, which the other constructor refuses.
TextureBrush::TextureBrush(Image* image, WrapMode wrapMode)
    : TextureBrush(image, wrapMode,
                   Rect{0, 0, image ? INT(image->GetWidth()) : 0, image ? INT(image->GetHeight()) : 0}) {}

}  // namespace Gdiplus
