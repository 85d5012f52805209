/*
 * Draws images, ellipses and plain fills through one cairo context, taken from an image's surface,
 * a window DC or a printer DC. A constructor that finds no target leaves cr_ null, and the drawing
 * calls then answer InvalidParameter. DrawImage and FillEllipse scale page units by UnitScale
 * inside a cairo_save and cairo_restore pair, so their transform, clip and source don't carry over
 * to the next call. Outcomes stay in lastStatus_ until GetLastStatus reads and resets them.
 */
#include "platform/gdiplus/graphics.h"

#include <cairo.h>

#include "platform/gdiplus/device_context.h"
#include "platform/win32/paint.h"

namespace Gdiplus {

Graphics::Graphics(Image* image) {
    if (image == nullptr || image->surface() == nullptr) {
        lastStatus_ = InvalidParameter;
        return;
    }
    cr_ = cairo_create(image->surface());
}

Graphics::Graphics(HDC dc) {
    if (cairo_t* window = velmora::win32::CairoOfWindowDC(dc)) {
        // The added reference balances the cairo_destroy in the destructor, so the window's own
        // context outlives this object. dpi_ stays 96 and a display unit stays one pixel.
        cr_ = cairo_reference(window);
        return;
    }
    HDC__* context = velmora::gdiplus::LookUpDC(dc);
    if (context == nullptr || context->cr == nullptr) {
        lastStatus_ = InvalidParameter;
        return;
    }
    cr_ = cairo_reference(context->cr);
    printer_ = true;
    dpi_ = context->setup.dpi;
}

Graphics::~Graphics() {
    if (cr_) cairo_destroy(cr_);
}

// At 600 dpi a printer's display unit is 600 / 100 = 6 pixels, while a point on a 96 dpi target is
// 96 / 72 = 1.33.
double Graphics::UnitScale() const {
    switch (unit_) {
        case UnitDisplay: return printer_ ? dpi_ / 100.0 : 1.0;
        case UnitPoint: return dpi_ / 72.0;
        case UnitInch: return dpi_;
        case UnitDocument: return dpi_ / 300.0;
        case UnitMillimeter: return dpi_ / 25.4;
        case UnitWorld:
        case UnitPixel: break;
    }
    return 1.0;
}

Status Graphics::SetPageUnit(Unit unit) {
    if (unit < UnitWorld || unit > UnitMillimeter) return SetStatus(InvalidParameter);
    unit_ = unit;
    return SetStatus(Ok);
}

Status Graphics::Clear(const Color& color) {
    if (cr_ == nullptr) return SetStatus(InvalidParameter);
    cairo_save(cr_);
    // SOURCE replaces the pixels, alpha included; the default OVER would blend a half-transparent
    // colour with what is already there.
    cairo_set_operator(cr_, CAIRO_OPERATOR_SOURCE);
    cairo_set_source_rgba(cr_, color.GetR() / 255.0, color.GetG() / 255.0, color.GetB() / 255.0, color.GetA() / 255.0);
    cairo_paint(cr_);
    cairo_restore(cr_);
    return SetStatus(cairo_status(cr_) == CAIRO_STATUS_SUCCESS ? Ok : GenericError);
}

Status Graphics::DrawImage(Image* image, INT x, INT y, INT width, INT height) {
    if (cr_ == nullptr || image == nullptr || image->surface() == nullptr) return SetStatus(InvalidParameter);
    // A zero size would give cairo a scale it cannot invert, and that error would stick to cr_ for
    // later calls.
    if (width == 0 || height == 0) return SetStatus(Ok);
    const double scale = UnitScale();
    cairo_save(cr_);
    cairo_scale(cr_, scale, scale);
    cairo_rectangle(cr_, x, y, width, height);
    cairo_clip(cr_);
    cairo_translate(cr_, x, y);
    // Comes after the clip and the translation, which are in page units. An image 200 pixels wide
    // drawn 50 wide gets 50 / 200 = 0.25.
    cairo_scale(cr_, double(width) / image->GetWidth(), double(height) / image->GetHeight());
    cairo_set_source_surface(cr_, image->surface(), 0, 0);
    // Edge pixels repeat up to the clip instead of fading into nothing.
    cairo_pattern_set_extend(cairo_get_source(cr_), CAIRO_EXTEND_PAD);
    cairo_pattern_set_filter(cairo_get_source(cr_), interpolation_ == InterpolationModeNearestNeighbor
                                                        ? CAIRO_FILTER_NEAREST
                                                        : CAIRO_FILTER_GOOD);
    cairo_paint(cr_);
    cairo_restore(cr_);
    return SetStatus(cairo_status(cr_) == CAIRO_STATUS_SUCCESS ? Ok : GenericError);
}

Status Graphics::DrawImage(Image* image, INT x, INT y) {
    if (image == nullptr) return SetStatus(InvalidParameter);
    return DrawImage(image, x, y, INT(image->GetWidth()), INT(image->GetHeight()));
}

Status Graphics::FillEllipse(const Brush* brush, INT x, INT y, INT width, INT height) {
    if (cr_ == nullptr || brush == nullptr || brush->pattern() == nullptr) return SetStatus(InvalidParameter);
    if (width <= 0 || height <= 0) return SetStatus(Ok);
    const double scale = UnitScale();
    cairo_save(cr_);
    cairo_scale(cr_, scale, scale);
    cairo_set_antialias(cr_, smoothing_ == SmoothingModeHighSpeed || smoothing_ == SmoothingModeNone
                                 ? CAIRO_ANTIALIAS_NONE
                                 : CAIRO_ANTIALIAS_DEFAULT);
    // The inner pair confines the unit-circle transform to building the path, which survives
    // cairo_restore, so the brush pattern is not stretched with it. With x 10 and width 20 the
    // centre is 20 and the radius 10.
    cairo_save(cr_);
    cairo_translate(cr_, x + width / 2.0, y + height / 2.0);
    cairo_scale(cr_, width / 2.0, height / 2.0);
    cairo_arc(cr_, 0, 0, 1, 0, 2 * 3.14159265358979323846);
    cairo_restore(cr_);
    cairo_set_source(cr_, brush->pattern());
    cairo_fill(cr_);
    cairo_restore(cr_);
    return SetStatus(cairo_status(cr_) == CAIRO_STATUS_SUCCESS ? Ok : GenericError);
}

Status Graphics::SetSmoothingMode(SmoothingMode mode) {
    smoothing_ = mode;
    return SetStatus(Ok);
}

Status Graphics::SetInterpolationMode(InterpolationMode mode) {
    interpolation_ = mode;
    return SetStatus(Ok);
}

Status Graphics::GetLastStatus() const {
    Status status = lastStatus_;
    lastStatus_ = Ok;
    return status;
}

}  // namespace Gdiplus
