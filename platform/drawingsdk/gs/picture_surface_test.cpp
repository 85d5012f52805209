#include "platform/drawingsdk/gs/picture_surface.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "testing/memory_mapping.h"

namespace {

// Sizes about whole large pages and a window's: the pixels start out zero, every row can be
// written to its end, the pages are there before anything touches them, and destroying the
// surface gives its memory back.
TEST(GsPictureSurface, PicturesStartBlankWithTheirPagesPresentAndGiveThemBack) {
    struct Case {
        cairo_format_t format;
        int width, height;
    };
    for (const Case& c : {Case{CAIRO_FORMAT_RGB24, 1, 1}, {CAIRO_FORMAT_ARGB32, 512, 1023},
                          {CAIRO_FORMAT_ARGB32, 1024, 512}, {CAIRO_FORMAT_RGB24, 1021, 1027},
                          {CAIRO_FORMAT_RGB24, 1920, 1080}}) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        cairo_surface_t* surface = odgsCreatePictureSurface(c.format, c.width, c.height);
        ASSERT_EQ(cairo_surface_status(surface), CAIRO_STATUS_SUCCESS);
        ASSERT_EQ(cairo_image_surface_get_width(surface), c.width);
        ASSERT_EQ(cairo_image_surface_get_height(surface), c.height);
        unsigned char* data = cairo_image_surface_get_data(surface);
        const std::size_t bytes = std::size_t(cairo_image_surface_get_stride(surface)) * std::size_t(c.height);
        EXPECT_TRUE(std::all_of(data, data + bytes, [](unsigned char b) { return b == 0; }));
        const bool large = bytes >= (std::size_t(2) << 20);
        if (large) {
            const auto rss = velmora::testing::MappingField(data, "Rss:");
            ASSERT_TRUE(rss);
            EXPECT_GE(std::stoul(*rss) * 1024, bytes);
        }
        std::memset(data, 0xA5, bytes);
        cairo_surface_mark_dirty(surface);
        cairo_surface_destroy(surface);
        if (large) {
            EXPECT_FALSE(velmora::testing::MappingField(data, "Rss:"));
        }
    }
}

}  // namespace
