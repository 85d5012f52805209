#pragma once
// GDI+ drawing on an image or on a printer device context, through cairo.

#include "platform/gdiplus/brush.h"
#include "platform/gdiplus/gdiplus_types.h"
#include "platform/gdiplus/image.h"
#include "platform/gdiplus/print_dc.h"

typedef struct _cairo cairo_t;

namespace Gdiplus {

class Graphics {
public:
    explicit Graphics(Image* image);
    // On a printer the page unit is the display unit, a hundredth of an inch, whatever the
    // printer's resolution.
    explicit Graphics(HDC dc);
    ~Graphics();
    Graphics(const Graphics&) = delete;
    Graphics& operator=(const Graphics&) = delete;

    static Graphics* FromImage(Image* image) { return new Graphics(image); }
    static Graphics* FromHDC(HDC dc) { return new Graphics(dc); }

    Status Clear(const Color& color);
    // Scales the image into the rectangle (page units).
    Status DrawImage(Image* image, INT x, INT y, INT width, INT height);
    Status DrawImage(Image* image, INT x, INT y);
    Status FillEllipse(const Brush* brush, INT x, INT y, INT width, INT height);
    // Anti-aliased edges unless high speed or none; nearest-neighbour or smooth image scaling.
    Status SetSmoothingMode(SmoothingMode mode);
    Status SetInterpolationMode(InterpolationMode mode);
    Status SetPageUnit(Unit unit);
    Unit GetPageUnit() const { return unit_; }
    REAL GetDpiX() const { return REAL(dpi_); }
    REAL GetDpiY() const { return REAL(dpi_); }
    Status GetLastStatus() const;

private:
    // Device pixels per page unit.
    double UnitScale() const;
    Status SetStatus(Status status) const { return lastStatus_ = status; }

    cairo_t* cr_ = nullptr;
    bool printer_ = false;
    double dpi_ = 96.0;
    Unit unit_ = UnitDisplay;
    SmoothingMode smoothing_ = SmoothingModeDefault;
    InterpolationMode interpolation_ = InterpolationModeDefault;
    mutable Status lastStatus_ = Ok;
};

}  // namespace Gdiplus
