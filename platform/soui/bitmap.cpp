/*
 * Converts decoded pictures and raw pixel arrays into cairo image surfaces, and copies the pixels
 * back out. Decode runs the loader and hands its pixbuf to FromPixbuf, which premultiplies the
 * colours; FromPixels and Pixels move words that are premultiplied already. Row strides are
 * respected throughout, since a surface or pixbuf row may be longer than its visible pixels. Each
 * SBitmap owns one surface and frees it when the last shared pointer goes.
 */
#include "platform/soui/bitmap.h"

#include <cairo.h>
#include <gdk-pixbuf/gdk-pixbuf.h>

#include <cstring>

#include "platform/soui/pixbuf_loader.h"

namespace SOUI {

namespace {

// gdk-pixbuf gives straight RGB(A) bytes; cairo wants premultiplied native-endian ARGB words.
cairo_surface_t* SurfaceFromPixbuf(GdkPixbuf* pixbuf) {
    const int width = gdk_pixbuf_get_width(pixbuf);
    const int height = gdk_pixbuf_get_height(pixbuf);
    const int channels = gdk_pixbuf_get_n_channels(pixbuf);
    const bool alpha = gdk_pixbuf_get_has_alpha(pixbuf);
    const int in_stride = gdk_pixbuf_get_rowstride(pixbuf);
    const guchar* in = gdk_pixbuf_read_pixels(pixbuf);
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    // cairo must finish pending drawing before its memory is touched directly, and be told through
    // mark_dirty once the writes are done.
    cairo_surface_flush(surface);
    unsigned char* out = cairo_image_surface_get_data(surface);
    const int out_stride = cairo_image_surface_get_stride(surface);
    for (int y = 0; y < height; ++y) {
        const guchar* src = in + static_cast<std::ptrdiff_t>(y) * in_stride;
        auto* dst = reinterpret_cast<std::uint32_t*>(out + static_cast<std::ptrdiff_t>(y) * out_stride);
        // The source steps by 3 or 4 bytes a pixel, depending on whether there is an alpha byte.
        for (int x = 0; x < width; ++x, src += channels) {
            const std::uint32_t a = alpha ? src[3] : 255;
            // Premultiplies with integer division, rounding down: 200 at alpha 128 gives 25600 /
            // 255 = 100. A fully transparent pixel loses its colour and becomes 0.
            const std::uint32_t r = src[0] * a / 255, g = src[1] * a / 255, b = src[2] * a / 255;
            dst[x] = (a << 24) | (r << 16) | (g << 8) | b;
        }
    }
    cairo_surface_mark_dirty(surface);
    return surface;
}

}  // namespace

SBitmap::~SBitmap() { cairo_surface_destroy(surface_); }

std::shared_ptr<SBitmap> SBitmap::Decode(const std::string& bytes, std::wstring& error) {
    GdkPixbufLoader* loader = LoadPicture(bytes, error);
    if (!loader) return nullptr;
    // The loader owns the pixbuf it returns, so the pixels are copied before the loader is
    // released.
    auto bitmap = FromPixbuf(gdk_pixbuf_loader_get_pixbuf(loader));
    g_object_unref(loader);
    return bitmap;
}

std::shared_ptr<SBitmap> SBitmap::FromPixbuf(GdkPixbuf* pixbuf) {
    // The constructor is private, which rules out make_shared. The new bitmap takes over the
    // surface.
    return std::shared_ptr<SBitmap>(
        new SBitmap(SurfaceFromPixbuf(pixbuf), gdk_pixbuf_get_width(pixbuf), gdk_pixbuf_get_height(pixbuf)));
}

std::vector<std::uint32_t> SBitmap::Pixels() const {
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(width_) * height_);
    cairo_surface_flush(surface_);
    const unsigned char* data = cairo_image_surface_get_data(surface_);
    const int stride = cairo_image_surface_get_stride(surface_);
    for (int y = 0; y < height_; ++y) {
        // The result is packed, with rows exactly width_ words apart, so each row is copied alone
        // to leave out the surface's padding.
        std::memcpy(pixels.data() + static_cast<std::ptrdiff_t>(y) * width_,
                    data + static_cast<std::ptrdiff_t>(y) * stride, static_cast<std::size_t>(width_) * 4);
    }
    return pixels;
}

// The caller's array must hold width * height words without gaps between rows; it can be freed
// after the call because the pixels are copied.
std::shared_ptr<SBitmap> SBitmap::FromPixels(const std::uint32_t* argb, int width, int height) {
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    cairo_surface_flush(surface);
    unsigned char* out = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    for (int y = 0; y < height; ++y) {
        std::memcpy(out + static_cast<std::ptrdiff_t>(y) * stride, argb + static_cast<std::ptrdiff_t>(y) * width,
                    static_cast<std::size_t>(width) * 4);
    }
    cairo_surface_mark_dirty(surface);
    return std::shared_ptr<SBitmap>(new SBitmap(surface, width, height));
}

}  // namespace SOUI
