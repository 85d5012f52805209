/*
 * Converts between cairo image surfaces and encoded picture bytes. EncodeSurface flushes the
 * surface and passes it to a BMP, JPEG or PNG routine that fills a byte vector, with the JPEG
 * quality obtained beforehand from QualityFrom. DecodeToSurface goes the other way, letting
 * gdk-pixbuf recognise the format and then copying its pixels into a new surface that the caller
 * owns. Cairo holds premultiplied 32-bit pixels while BMP with alpha and gdk-pixbuf use straight
 * ones, so colours are converted on the way.
 */
#include "platform/gdiplus/image_encoders.h"

#include <cairo.h>
#include <gdk-pixbuf/gdk-pixbuf.h>

#include <cstring>
#include <limits>
#include <string>

namespace Gdiplus {
namespace {

constexpr int kDefaultJpegQuality = 75;

// Writes the low byte first, as BMP requires whatever the host's byte order: 0x1234 goes out as 34
// 12.
void Put16(std::vector<std::uint8_t>& out, std::uint16_t v) {
    out.push_back(std::uint8_t(v));
    out.push_back(std::uint8_t(v >> 8));
}
void Put32(std::vector<std::uint8_t>& out, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(std::uint8_t(v >> (8 * i)));
}

// Straight (not premultiplied) colour of a pixel.
void Unpremultiply(std::uint32_t argb, bool hasAlpha, std::uint8_t rgba[4]) {
    std::uint32_t a = hasAlpha ? argb >> 24 : 255;
    std::uint32_t r = (argb >> 16) & 0xFF, g = (argb >> 8) & 0xFF, b = argb & 0xFF;
    // Alpha 255 needs no change, and skipping 0 avoids a division by zero. Otherwise a / 2 rounds
    // to nearest: 50 at alpha 100 gives (50 * 255 + 50) / 100 = 128.
    if (a != 0 && a != 255) {
        r = (r * 255 + a / 2) / a;
        g = (g * 255 + a / 2) / a;
        b = (b * 255 + a / 2) / a;
    }
    rgba[0] = std::uint8_t(r);
    rgba[1] = std::uint8_t(g);
    rgba[2] = std::uint8_t(b);
    rgba[3] = std::uint8_t(a);
}

// Steps by the stride in bytes, since cairo may pad its rows. y is not checked, so callers must
// keep it below the height.
const std::uint32_t* Row(cairo_surface_t* surface, int y) {
    auto* data = cairo_image_surface_get_data(surface);
    return reinterpret_cast<const std::uint32_t*>(data + std::ptrdiff_t(y) * cairo_image_surface_get_stride(surface));
}

// Bottom-up rows; 24-bit for opaque images, 32-bit with straight alpha otherwise.
Status EncodeBmp(cairo_surface_t* surface, std::vector<std::uint8_t>& out) {
    const int width = cairo_image_surface_get_width(surface);
    const int height = cairo_image_surface_get_height(surface);
    const bool alpha = cairo_image_surface_get_format(surface) == CAIRO_FORMAT_ARGB32;
    const int bytesPerPixel = alpha ? 4 : 3;
    // Rounds each row up to a multiple of 4 bytes, as BMP demands: 5 pixels of 3 bytes make 15,
    // stored as 16.
    const std::uint64_t rowBytes = (std::uint64_t(width) * bytesPerPixel + 3) & ~std::uint64_t(3);
    const std::uint64_t imageBytes = rowBytes * std::uint64_t(height);
    // BMP sizes are 32-bit fields, so the total is computed in 64 bits and refused if it would not
    // fit. The 54 is the 14-byte file header plus the 40-byte info header.
    if (imageBytes + 54 > std::numeric_limits<std::uint32_t>::max()) return ValueOverflow;
    out.clear();
    out.reserve(std::size_t(imageBytes + 54));
    out.push_back('B');
    out.push_back('M');
    Put32(out, std::uint32_t(imageBytes + 54));
    Put32(out, 0);
    Put32(out, 54);
    Put32(out, 40);
    Put32(out, std::uint32_t(width));
    // A positive height declares bottom-up rows, so it must agree with the loop below, which
    // starts at the last row.
    Put32(out, std::uint32_t(height));
    Put16(out, 1);
    Put16(out, std::uint16_t(bytesPerPixel * 8));
    Put32(out, 0);  // uncompressed
    Put32(out, std::uint32_t(imageBytes));
    Put32(out, 3780);  // 96 dpi
    Put32(out, 3780);
    Put32(out, 0);
    Put32(out, 0);
    for (int y = height - 1; y >= 0; --y) {
        const std::uint32_t* row = Row(surface, y);
        std::size_t start = out.size();
        for (int x = 0; x < width; ++x) {
            std::uint8_t rgba[4];
            Unpremultiply(row[x], alpha, rgba);
            out.push_back(rgba[2]);
            out.push_back(rgba[1]);
            out.push_back(rgba[0]);
            if (alpha) out.push_back(rgba[3]);
        }
        while (out.size() - start < rowBytes) out.push_back(0);
    }
    return Ok;
}

cairo_status_t AppendToVector(void* closure, const unsigned char* data, unsigned int length) {
    auto* out = static_cast<std::vector<std::uint8_t>*>(closure);
    out->insert(out->end(), data, data + length);
    return CAIRO_STATUS_SUCCESS;
}

Status EncodePng(cairo_surface_t* surface, std::vector<std::uint8_t>& out) {
    // AppendToVector only appends, once per piece cairo hands over, so leftovers would end up
    // ahead of the PNG data.
    out.clear();
    return cairo_surface_write_to_png_stream(surface, AppendToVector, &out) == CAIRO_STATUS_SUCCESS ? Ok : GenericError;
}

// JPEG has no alpha: premultiplied pixels already show the image over black.
Status EncodeJpeg(cairo_surface_t* surface, int quality, std::vector<std::uint8_t>& out) {
    const int width = cairo_image_surface_get_width(surface);
    const int height = cairo_image_surface_get_height(surface);
    GdkPixbuf* pixbuf = gdk_pixbuf_new(GDK_COLORSPACE_RGB, FALSE, 8, width, height);
    if (pixbuf == nullptr) return OutOfMemory;
    guchar* pixels = gdk_pixbuf_get_pixels(pixbuf);
    const int stride = gdk_pixbuf_get_rowstride(pixbuf);
    for (int y = 0; y < height; ++y) {
        const std::uint32_t* row = Row(surface, y);
        guchar* target = pixels + std::ptrdiff_t(y) * stride;
        for (int x = 0; x < width; ++x) {
            // The cast keeps the low byte of the shifted pixel. Full red at alpha 128 is stored as
            // 128 and written as 128, just what it looks like over black.
            target[3 * x] = guchar(row[x] >> 16);
            target[3 * x + 1] = guchar(row[x] >> 8);
            target[3 * x + 2] = guchar(row[x]);
        }
    }
    gchar* buffer = nullptr;
    gsize size = 0;
    GError* error = nullptr;
    std::string qualityText = std::to_string(quality);
    // The save options are pairs of name and value strings ended by a null, which is why the
    // quality is passed as text.
    gboolean saved =
        gdk_pixbuf_save_to_buffer(pixbuf, &buffer, &size, "jpeg", &error, "quality", qualityText.c_str(), nullptr);
    g_object_unref(pixbuf);
    if (!saved) {
        if (error) g_error_free(error);
        return GenericError;
    }
    // The buffer was allocated by GLib, so its bytes are copied and it is released with g_free.
    out.assign(reinterpret_cast<std::uint8_t*>(buffer), reinterpret_cast<std::uint8_t*>(buffer) + size);
    g_free(buffer);
    return Ok;
}

}  // namespace

// Without a quality parameter the result is 75. Parameters with other ids are skipped, and if
// quality appears twice the last one wins. 0 and 100 are accepted, 101 is not.
Status QualityFrom(const EncoderParameters* params, int& quality) {
    quality = kDefaultJpegQuality;
    if (params == nullptr) return Ok;
    for (UINT i = 0; i < params->Count; ++i) {
        const EncoderParameter& p = params->Parameter[i];
        if (!SameGuid(p.Guid, EncoderQuality)) continue;
        if (p.Type != EncoderParameterValueTypeLong || p.NumberOfValues != 1 || p.Value == nullptr)
            return InvalidParameter;
        ULONG value = *static_cast<const ULONG*>(p.Value);
        if (value > 100) return InvalidParameter;
        quality = int(value);
    }
    return Ok;
}

Status EncodeSurface(cairo_surface_t* surface, EncoderKind kind, int quality, std::vector<std::uint8_t>& out) {
    if (surface == nullptr) return InvalidParameter;
    // The BMP and JPEG routines read pixel memory directly, so pending drawing must land there
    // first.
    cairo_surface_flush(surface);
    switch (kind) {
        case EncoderKind::kBmp: return EncodeBmp(surface, out);
        case EncoderKind::kJpeg: return EncodeJpeg(surface, quality, out);
        case EncoderKind::kPng: return EncodePng(surface, out);
        case EncoderKind::kNone: break;
    }
    return InvalidParameter;
}

cairo_surface_t* DecodeToSurface(const std::uint8_t* data, std::size_t size, Status& status) {
    GdkPixbufLoader* loader = gdk_pixbuf_loader_new();
    GError* error = nullptr;
    bool ok = size != 0 && gdk_pixbuf_loader_write(loader, data, size, &error);
    // The loader must be closed before it is released, even after a failed write. error may
    // already be set then, and GLib does not allow overwriting it, so null is passed instead. The
    // final && ok keeps an earlier failure, including empty input, from being lost.
    ok = gdk_pixbuf_loader_close(loader, ok ? &error : nullptr) && ok;
    if (error) g_error_free(error);
    // The pixbuf is borrowed from the loader, so on success the loader is released only after the
    // pixels are copied.
    GdkPixbuf* pixbuf = ok ? gdk_pixbuf_loader_get_pixbuf(loader) : nullptr;
    if (pixbuf == nullptr || gdk_pixbuf_get_bits_per_sample(pixbuf) != 8) {
        g_object_unref(loader);
        status = UnknownImageFormat;
        return nullptr;
    }
    const int width = gdk_pixbuf_get_width(pixbuf);
    const int height = gdk_pixbuf_get_height(pixbuf);
    const int channels = gdk_pixbuf_get_n_channels(pixbuf);
    const bool alpha = gdk_pixbuf_get_has_alpha(pixbuf);
    const int stride = gdk_pixbuf_get_rowstride(pixbuf);
    const guchar* pixels = gdk_pixbuf_read_pixels(pixbuf);
    cairo_surface_t* surface =
        cairo_image_surface_create(alpha ? CAIRO_FORMAT_ARGB32 : CAIRO_FORMAT_RGB24, width, height);
    if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(surface);
        g_object_unref(loader);
        status = OutOfMemory;
        return nullptr;
    }
    unsigned char* target = cairo_image_surface_get_data(surface);
    const int targetStride = cairo_image_surface_get_stride(surface);
    for (int y = 0; y < height; ++y) {
        const guchar* src = pixels + std::ptrdiff_t(y) * stride;
        auto* dst = reinterpret_cast<std::uint32_t*>(target + std::ptrdiff_t(y) * targetStride);
        for (int x = 0; x < width; ++x) {
            const guchar* p = src + std::ptrdiff_t(x) * channels;
            std::uint32_t a = alpha ? p[3] : 255;
            // Premultiplies with rounding, as cairo expects: 200 at alpha 128 gives (200 * 128 +
            // 127) / 255 = 100. Without alpha, a is 255 and the values pass unchanged.
            std::uint32_t r = (p[0] * a + 127) / 255, g = (p[1] * a + 127) / 255, b = (p[2] * a + 127) / 255;
            dst[x] = (a << 24) | (r << 16) | (g << 8) | b;
        }
    }
    cairo_surface_mark_dirty(surface);
    g_object_unref(loader);
    status = Ok;
    return surface;
}

}  // namespace Gdiplus
