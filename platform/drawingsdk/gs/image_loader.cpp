/*
 * Turns a picture file into a cairo surface that callers share, decoding it with gdk-pixbuf and
 * rewriting its pixels in cairo's layout. A request checks the path and reads the file's time,
 * then looks in a map that lives as long as the process. On a miss it decodes, converts and stores
 * the result while still holding the mutex, so parallel requests for an unchanged file decode it
 * once.
 */
#include "platform/drawingsdk/gs/image_loader.h"

#include <cairo.h>
#include <gdk-pixbuf/gdk-pixbuf.h>

#include <filesystem>
#include <map>
#include <mutex>

namespace {

// Longest side accepted, compared with the size in the file's header before the pixels are
// decoded; it stays under cairo's own limit of 32767.
constexpr int kMaxSide = 30000;

std::shared_ptr<cairo_surface_t> toSurface(GdkPixbuf* pixbuf) {
    const int w = gdk_pixbuf_get_width(pixbuf), h = gdk_pixbuf_get_height(pixbuf);
    const int channels = gdk_pixbuf_get_n_channels(pixbuf);
    const bool alpha = gdk_pixbuf_get_has_alpha(pixbuf);
    const int srcStride = gdk_pixbuf_get_rowstride(pixbuf);
    const guchar* src = gdk_pixbuf_read_pixels(pixbuf);
    cairo_surface_t* surface = cairo_image_surface_create(alpha ? CAIRO_FORMAT_ARGB32 : CAIRO_FORMAT_RGB24, w, h);
    if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(surface);
        return nullptr;
    }
    cairo_surface_flush(surface);
    unsigned char* dst = cairo_image_surface_get_data(surface);
    const int dstStride = cairo_image_surface_get_stride(surface);
    for (int y = 0; y < h; ++y) {
        // Either side may pad its rows, so each row starts at its own stride, not at width times
        // pixel size.
        const guchar* s = src + std::size_t(y) * std::size_t(srcStride);
        auto* d = reinterpret_cast<std::uint32_t*>(dst + std::size_t(y) * std::size_t(dstStride));
        for (int x = 0; x < w; ++x, s += channels) {
            // Without an alpha channel the pixel counts as opaque. With s[0] = 200 and alpha 128,
            // red becomes 200 * 128 / 255 = 100.
            const unsigned a = alpha ? s[3] : 255;
            // cairo wants premultiplied alpha
            const unsigned r = s[0] * a / 255, g = s[1] * a / 255, b = s[2] * a / 255;
            d[x] = (a << 24) | (r << 16) | (g << 8) | b;
        }
    }
    cairo_surface_mark_dirty(surface);
    return std::shared_ptr<cairo_surface_t>(surface, cairo_surface_destroy);
}

}  // namespace

std::shared_ptr<cairo_surface_t> odgsLoadRasterImage(const std::string& path) {
    static std::mutex mutex;
    static std::map<std::string, std::pair<std::filesystem::file_time_type, std::shared_ptr<cairo_surface_t>>> cache;
    std::error_code ec;
    if (path.empty() || !std::filesystem::is_regular_file(path, ec)) return nullptr;
    const auto time = std::filesystem::last_write_time(path, ec);
    std::lock_guard lock(mutex);
    if (auto it = cache.find(path); it != cache.end() && it->second.first == time) return it->second.second;
    int w = 0, h = 0;
    std::shared_ptr<cairo_surface_t> surface;
    if (gdk_pixbuf_get_file_info(path.c_str(), &w, &h) && w > 0 && h > 0 && w <= kMaxSide && h <= kMaxSide) {
        GError* error = nullptr;
        if (GdkPixbuf* pixbuf = gdk_pixbuf_new_from_file(path.c_str(), &error)) {
            surface = toSurface(pixbuf);
            g_object_unref(pixbuf);
        }
        if (error) g_error_free(error);
    }
    // A failed load is stored as null too, so a broken file is not decoded again until its time
    // changes.
    cache[path] = {time, surface};
    return surface;
}
