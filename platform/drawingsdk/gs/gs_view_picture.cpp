/*
 * Keeps a view's drawing as a cairo image between repaints and redoes only what changed. refresh
 * compares the new key and translation with the remembered ones, then keeps the image, scrolls it
 * and paints the uncovered strips, or redraws it all in bands on several threads. key_, e_ and f_
 * describe what the surface holds, and the painting helpers place their pixels by key_.rect, so it
 * must be current before they run. Calling prepare first makes the surface in advance.
 */
#include "platform/drawingsdk/gs/gs_view_picture.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/drawingsdk/gs/gs_workers.h"
#include "platform/drawingsdk/gs/picture_surface.h"

namespace {

constexpr int kMaxSide = 32768;
// a camera move within this of whole pixels scrolls the picture
constexpr double kWholePixel = 1e-6;

bool wholePixels(double v) { return std::abs(v - std::round(v)) < kWholePixel; }

// The picture's size in pixels for a device rectangle.
int pixelsAcross(double from, double to) {
    // Counts each pixel the range touches, even partly: 0.5 to 10.2 takes 11.
    return int(std::clamp(std::ceil(to) - std::floor(from), 0.0, double(kMaxSide)));
}

}  // namespace

// True when only the rectangle's place differs, by whole pixels and with its size unchanged. The
// move is written to mx and my in either case.
bool OdGsViewPicture::Key::movedFrom(const Key& before, double& mx, double& my) const {
    mx = rect.minX - before.rect.minX;
    my = rect.minY - before.rect.minY;
    return a == before.a && b == before.b && c == before.c && d == before.d && state == before.state &&
           wholePixels(mx) && wholePixels(my) && rect.maxX - before.rect.maxX == mx &&
           rect.maxY - before.rect.maxY == my;
}

OdGsViewPicture::~OdGsViewPicture() {
    if (surface_) cairo_surface_destroy(surface_);
}

OdGsViewPicture::Refresh OdGsViewPicture::refresh(const Key& key, const OdAffine2d& worldToDevice, const Painter& paint,
                                                  unsigned threads) {
    const int width = pixelsAcross(key.rect.minX, key.rect.maxX), height = pixelsAcross(key.rect.minY, key.rect.maxY);
    double mx = 0, my = 0;
    // Moving the rectangle and the drawing together leaves the image as it is: if both go 10
    // pixels right, dx is 0 and the picture is kept.
    const bool same = valid_ && surface_ && width == width_ && height == height_ && key.movedFrom(key_, mx, my);
    // how far the drawing moved within the picture
    const double dx = worldToDevice.e - e_ - mx, dy = worldToDevice.f - f_ - my;
    e_ = worldToDevice.e;
    f_ = worldToDevice.f;
    if (same) key_.rect = key.rect;
    if (same && dx == 0 && dy == 0) return Refresh::kKept;
    // A shift by part of a pixel would change how edges are smoothed, and one as large as the
    // picture leaves nothing to reuse; both lead to a full redraw.
    if (same && wholePixels(dx) && wholePixels(dy) && std::abs(dx) < width && std::abs(dy) < height) {
        const int sx = int(std::round(dx)), sy = int(std::round(dy));
        scroll(sx, sy);
        const double left = std::floor(key_.rect.minX), top = std::floor(key_.rect.minY);
        // the uncovered columns over the whole height, then the uncovered rows beside them
        const double x0 = sx > 0 ? left : left + width + sx, x1 = sx > 0 ? left + sx : left + width;
        const double y0 = sy > 0 ? top : top + height + sy, y1 = sy > 0 ? top + sy : top + height;
        // With a 100 by 50 picture at the origin, sx = 10 and sy = -5, this paints columns 0 to 10
        // in full height, then columns 10 to 100 of rows 45 to 50. The shared corner is painted
        // once, so translucent content is not laid down twice.
        if (sx != 0) paintBox(paint, {x0, top, x1, top + height});
        if (sy != 0) paintBox(paint, {sx > 0 ? x1 : left, y0, sx > 0 ? left + width : x0, y1});
        cairo_surface_mark_dirty(surface_);
        return Refresh::kScrolled;
    }
    key_ = key;
    makeSurface(width, height);
    // After a failure valid_ stays false, so the next call can neither keep nor scroll. Returning
    // here also avoids touching the pixels of a failed surface.
    valid_ = cairo_surface_status(surface_) == CAIRO_STATUS_SUCCESS;
    if (!valid_) return Refresh::kRedrawn;
    cairo_surface_flush(surface_);
    // Only a reused surface holds old pixels that need clearing.
    if (!blank_) clear(0, 0, width_, height_);
    blank_ = false;
    paintAll(paint, threads);
    cairo_surface_mark_dirty(surface_);
    return Refresh::kRedrawn;
}

void OdGsViewPicture::prepare(const OdGsBox& rect) {
    makeSurface(pixelsAcross(rect.minX, rect.maxX), pixelsAcross(rect.minY, rect.maxY));
}

// An empty side still gets a surface one pixel wide or high, while width_ and height_ record the
// real 0, so painting covers nothing.
void OdGsViewPicture::makeSurface(int width, int height) {
    if (surface_ && width == width_ && height == height_) return;
    if (surface_) cairo_surface_destroy(surface_);
    // a new surface starts out transparent
    surface_ = odgsCreatePictureSurface(CAIRO_FORMAT_ARGB32, std::max(width, 1), std::max(height, 1));
    width_ = width;
    height_ = height;
    blank_ = true;
}

void OdGsViewPicture::paintAll(const Painter& paint, unsigned threads) {
    const double left = std::floor(key_.rect.minX), top = std::floor(key_.rect.minY);
    // Bands have at least 64 rows unless the picture itself is shorter: 200 rows with 8 threads
    // make 3 bands, split at rows 66 and 133. Each ends where the next begins, so no row is missed
    // or shared. The painter may run on several threads at once.
    const int bands = int(std::clamp<unsigned>(threads, 1, unsigned(std::max(1, height_ / 64))));
    odgsRunParts(std::size_t(bands), unsigned(bands), [&](std::size_t band) {
        const int i = int(band), first = height_ * i / bands, last = height_ * (i + 1) / bands;
        paintBox(paint, {left, top + first, left + width_, top + last});
    });
}

// Paints a box of device pixels through a surface of its own over the picture's rows, so that
// bands painted at the same time share no cairo state.
void OdGsViewPicture::paintBox(const Painter& paint, const OdGsBox& box) {
    const double left = std::floor(key_.rect.minX), top = std::floor(key_.rect.minY);
    const int firstRow = std::clamp(int(box.minY - top), 0, height_);
    const int lastRow = std::clamp(int(std::ceil(box.maxY - top)), firstRow, height_);
    if (lastRow == firstRow || !(box.width() > 0)) return;
    const int stride = cairo_image_surface_get_stride(surface_);
    unsigned char* rows = cairo_image_surface_get_data(surface_) + std::size_t(firstRow) * std::size_t(stride);
    // This surface borrows the rows of surface_ without copying them, so surface_ must outlive it.
    cairo_surface_t* band =
        cairo_image_surface_create_for_data(rows, CAIRO_FORMAT_ARGB32, width_, lastRow - firstRow, stride);
    cairo_t* cr = cairo_create(band);
    // Lets the painter draw in device coordinates: with the picture's top at 100 and a first row
    // of 64, device y 164 lands on row 0 of the band.
    cairo_translate(cr, -left, -(top + firstRow));
    OdGsBox clip = box;
    clip.minX = std::max(clip.minX, key_.rect.minX);
    clip.maxX = std::min(clip.maxX, key_.rect.maxX);
    clip.minY = std::max(clip.minY, key_.rect.minY);
    clip.maxY = std::min(clip.maxY, key_.rect.maxY);
    // No clip is set on the context, so the painter has to keep to the box itself; beside it on
    // the same rows may lie scrolled pixels that are to stay.
    if (clip.width() > 0 && clip.height() > 0) paint(cr, clip);
    cairo_destroy(cr);
    cairo_surface_flush(band);
    cairo_surface_destroy(band);
}

// Needs shifts smaller than the picture, which refresh checks; otherwise the byte count would wrap
// around. Row y takes its pixels from row y - dy, and pixel x goes to x + dx.
void OdGsViewPicture::scroll(int dx, int dy) {
    cairo_surface_flush(surface_);
    unsigned char* data = cairo_image_surface_get_data(surface_);
    const std::size_t stride = std::size_t(cairo_image_surface_get_stride(surface_));
    const std::size_t bytes = std::size_t(width_ - std::abs(dx)) * 4;
    const std::size_t from = std::size_t(std::max(-dx, 0)) * 4, to = std::size_t(std::max(dx, 0)) * 4;
    // With dy = 0 source and target overlap within one row, which memmove allows and memcpy does
    // not.
    auto move = [&](int y) { std::memmove(data + y * stride + to, data + (y - dy) * stride + from, bytes); };
    // rows are moved away from where they are read next
    if (dy > 0)
        for (int y = height_ - 1; y >= dy; --y) move(y);
    else
        for (int y = 0; y < height_ + dy; ++y) move(y);
    // The uncovered strips still hold old pixels and must be transparent before they are painted.
    if (dx > 0) clear(0, 0, dx, height_);
    if (dx < 0) clear(width_ + dx, 0, -dx, height_);
    if (dy > 0) clear(0, 0, width_, dy);
    if (dy < 0) clear(0, height_ + dy, width_, -dy);
}

// A pixel takes 4 bytes, and all zeros is transparent. This writes past cairo, so refresh flushes
// the surface before and marks it dirty after.
void OdGsViewPicture::clear(int x, int y, int width, int height) {
    unsigned char* data = cairo_image_surface_get_data(surface_);
    const std::size_t stride = std::size_t(cairo_image_surface_get_stride(surface_));
    for (int row = y; row < y + height; ++row)
        std::memset(data + row * stride + std::size_t(x) * 4, 0, std::size_t(width) * 4);
}
