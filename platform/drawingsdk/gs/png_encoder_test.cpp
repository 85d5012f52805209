// Our PNG files read back by an independent decoder (gdk-pixbuf over libpng) give the pixels
// that cairo's own PNG writer gives, for opaque and transparent images and for images large
// enough to be compressed in several slices.

#include "platform/drawingsdk/gs/png_encoder.h"

#include <cairo.h>
#include <gdk-pixbuf/gdk-pixbuf.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct Decoded {
    int width = 0, height = 0, channels = 0;
    std::vector<unsigned char> pixels;  // rows without padding
};

Decoded decode(const std::vector<unsigned char>& png) {
    Decoded out;
    GdkPixbufLoader* loader = gdk_pixbuf_loader_new_with_type("png", nullptr);
    const bool ok = gdk_pixbuf_loader_write(loader, png.data(), png.size(), nullptr) &&
                    gdk_pixbuf_loader_close(loader, nullptr);
    GdkPixbuf* pixbuf = ok ? gdk_pixbuf_loader_get_pixbuf(loader) : nullptr;
    if (pixbuf) {
        out.width = gdk_pixbuf_get_width(pixbuf);
        out.height = gdk_pixbuf_get_height(pixbuf);
        out.channels = gdk_pixbuf_get_n_channels(pixbuf);
        const int stride = gdk_pixbuf_get_rowstride(pixbuf);
        const unsigned char* data = gdk_pixbuf_read_pixels(pixbuf);
        for (int y = 0; y < out.height; ++y)
            out.pixels.insert(out.pixels.end(), data + y * stride, data + y * stride + out.width * out.channels);
    }
    g_object_unref(loader);
    return out;
}

std::vector<unsigned char> cairoPng(cairo_surface_t* surface) {
    std::vector<unsigned char> out;
    cairo_surface_write_to_png_stream(
        surface,
        [](void* closure, const unsigned char* data, unsigned int length) {
            auto* v = static_cast<std::vector<unsigned char>*>(closure);
            v->insert(v->end(), data, data + length);
            return CAIRO_STATUS_SUCCESS;
        },
        &out);
    return out;
}

// Antialiased lines and a translucent disc in every colour of a small wheel: runs of one
// colour, edges, and (over a transparent background) every level of alpha.
cairo_surface_t* drawing(cairo_format_t format, int width, int height, bool clearBackground) {
    cairo_surface_t* surface = cairo_image_surface_create(format, width, height);
    cairo_t* cr = cairo_create(surface);
    if (!clearBackground) {
        cairo_set_source_rgb(cr, 0.1, 0.1, 0.1);
        cairo_paint(cr);
    }
    for (int i = 0; i < 40; ++i) {
        cairo_set_source_rgba(cr, (i % 3) / 2.0, (i % 5) / 4.0, (i % 7) / 6.0, 0.3 + (i % 4) * 0.2);
        cairo_move_to(cr, i * 7.3, 0);
        cairo_line_to(cr, width - i * 3.1, height - 0.5);
        cairo_set_line_width(cr, 0.5 + (i % 3));
        cairo_stroke(cr);
    }
    cairo_set_source_rgba(cr, 0.9, 0.4, 0.1, 0.55);
    cairo_arc(cr, width / 2.0, height / 2.0, std::min(width, height) / 3.0, 0, 6.3);
    cairo_fill(cr);
    cairo_destroy(cr);
    cairo_surface_flush(surface);
    return surface;
}

}  // namespace

TEST(PngEncoder, DecodesToTheSamePixelsAsCairosOwnWriter) {
    const struct {
        const char* name;
        cairo_format_t format;
        int width, height;
        bool clear;
        int channels;
    } cases[] = {
        {"opaque picture", CAIRO_FORMAT_RGB24, 640, 360, false, 3},
        {"several slices", CAIRO_FORMAT_RGB24, 1920, 1080, false, 3},
        {"one pixel", CAIRO_FORMAT_RGB24, 1, 1, false, 3},
        {"odd width", CAIRO_FORMAT_RGB24, 3, 701, false, 3},
        {"alpha kept, all opaque", CAIRO_FORMAT_ARGB32, 800, 600, false, 3},
        {"transparent background", CAIRO_FORMAT_ARGB32, 800, 600, true, 4},
        {"transparent, several slices", CAIRO_FORMAT_ARGB32, 1500, 900, true, 4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        cairo_surface_t* surface = drawing(c.format, c.width, c.height, c.clear);
        const std::vector<unsigned char> ours = odgsEncodePng(surface);
        ASSERT_FALSE(ours.empty());
        const Decoded mine = decode(ours), theirs = decode(cairoPng(surface));
        cairo_surface_destroy(surface);
        ASSERT_EQ(mine.width, c.width);
        ASSERT_EQ(mine.height, c.height);
        EXPECT_EQ(mine.channels, c.channels);
        EXPECT_EQ(theirs.channels, c.channels);
        EXPECT_TRUE(mine.pixels == theirs.pixels);
    }
}

TEST(PngEncoder, RefusesSurfacesItCannotWrite) {
    cairo_surface_t* mask = cairo_image_surface_create(CAIRO_FORMAT_A8, 10, 10);
    EXPECT_TRUE(odgsEncodePng(mask).empty());
    cairo_surface_destroy(mask);
    EXPECT_TRUE(odgsEncodePng(nullptr).empty());
}
