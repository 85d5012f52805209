#include "platform/drawingsdk/gs/gs_view_picture.h"

#include <cairo.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

#include "platform/drawingsdk/gs/cairo_painter.h"
#include "platform/drawingsdk/gs/paint_style.h"

namespace {

// Circles and lines in world units, drawn through the camera's transform.
struct Scene {
    OdAffine2d toDevice;
    OdGsViewPicture::Painter painter() const {
        return [this](cairo_t* cr, const OdGsBox& clip) {
            cairo_rectangle(cr, clip.minX, clip.minY, clip.width(), clip.height());
            cairo_clip(cr);
            cairo_set_source_rgb(cr, 1, 0.5, 0);
            cairo_set_line_width(cr, 1.3);
            for (int i = 0; i < 40; ++i) {
                const OdTextPoint a = toDevice.apply({i * 7.0, (i * 37) % 100 * 1.0});
                const OdTextPoint b = toDevice.apply({100 - i * 3.0, i * 11 % 90 * 1.0});
                cairo_move_to(cr, a.x, a.y);
                cairo_line_to(cr, b.x, b.y);
                cairo_new_sub_path(cr);
                cairo_arc(cr, b.x, b.y, 3 + i % 9, 0, 6.283);
            }
            cairo_stroke(cr);
        };
    }
};

OdGsViewPicture::Key KeyOf(const OdAffine2d& t) { return {t.a, t.b, t.c, t.d, OdGsBox{10, 20, 210, 170}, {1, 2}}; }

// Cairo's antialiasing at a clip's edge may differ by a few levels from a path drawn across it.
bool SamePixels(cairo_surface_t* a, cairo_surface_t* b) {
    cairo_surface_flush(a);
    cairo_surface_flush(b);
    const int h = cairo_image_surface_get_height(a), stride = cairo_image_surface_get_stride(a);
    if (h != cairo_image_surface_get_height(b) || stride != cairo_image_surface_get_stride(b)) return false;
    const unsigned char *pa = cairo_image_surface_get_data(a), *pb = cairo_image_surface_get_data(b);
    for (std::size_t i = 0; i < std::size_t(h) * stride; ++i)
        if (std::abs(int(pa[i]) - int(pb[i])) > 16) return false;
    return true;
}

TEST(GsViewPicture, BandsOnSeveralThreadsAndScrolledStripsDrawWhatOneDrawingDoes) {
    Scene scene{OdAffine2d{1.7, 0, 0, -1.7, 15, 160}};
    OdGsViewPicture banded, whole;
    EXPECT_EQ(banded.refresh(KeyOf(scene.toDevice), scene.toDevice, scene.painter(), 4),
              OdGsViewPicture::Refresh::kRedrawn);
    whole.refresh(KeyOf(scene.toDevice), scene.toDevice, scene.painter(), 1);
    EXPECT_TRUE(SamePixels(banded.surface(), whole.surface()));
    EXPECT_EQ(banded.refresh(KeyOf(scene.toDevice), scene.toDevice, scene.painter(), 4),
              OdGsViewPicture::Refresh::kKept);

    for (const auto& [dx, dy] : {std::pair{23.0, -11.0}, {-40.0, 0.0}, {0.0, 57.0}, {-3.0, -4.0}}) {
        scene.toDevice.e += dx;
        scene.toDevice.f += dy;
        EXPECT_EQ(banded.refresh(KeyOf(scene.toDevice), scene.toDevice, scene.painter(), 4),
                  OdGsViewPicture::Refresh::kScrolled);
        OdGsViewPicture fresh;
        fresh.refresh(KeyOf(scene.toDevice), scene.toDevice, scene.painter(), 1);
        EXPECT_TRUE(SamePixels(banded.surface(), fresh.surface())) << dx << ", " << dy;
    }

    // a sheet's viewport: its rectangle moves with the camera, the picture is only placed anew
    auto moved = KeyOf(scene.toDevice);
    moved.rect = {10 + 30, 20 - 8, 210 + 30, 170 - 8};
    scene.toDevice.e += 30;
    scene.toDevice.f -= 8;
    EXPECT_EQ(banded.refresh(moved, scene.toDevice, scene.painter(), 1), OdGsViewPicture::Refresh::kKept);
    EXPECT_EQ(banded.rect().minX, 40);
    OdGsViewPicture placed;
    placed.refresh(moved, scene.toDevice, scene.painter(), 1);
    EXPECT_TRUE(SamePixels(banded.surface(), placed.surface()));
    scene.toDevice.e -= 30;
    scene.toDevice.f += 8;
    banded.refresh(KeyOf(scene.toDevice), scene.toDevice, scene.painter(), 1);

    // a move by part of a pixel, or by more than the picture, draws it anew
    scene.toDevice.e += 0.5;
    EXPECT_EQ(banded.refresh(KeyOf(scene.toDevice), scene.toDevice, scene.painter(), 1),
              OdGsViewPicture::Refresh::kRedrawn);
    scene.toDevice.e += 500;
    EXPECT_EQ(banded.refresh(KeyOf(scene.toDevice), scene.toDevice, scene.painter(), 1),
              OdGsViewPicture::Refresh::kRedrawn);
    auto zoomed = KeyOf(scene.toDevice);
    zoomed.a *= 1.1;
    EXPECT_EQ(banded.refresh(zoomed, scene.toDevice, scene.painter(), 1), OdGsViewPicture::Refresh::kRedrawn);
}

// A picture whose memory was made ahead paints as one that makes it itself, also when it is
// made ahead again before a picture of the same size replaces what it showed.
TEST(GsViewPicture, APictureMadeAheadDrawsWhatOneMadeOnRefreshDoes) {
    Scene scene{OdAffine2d{1.7, 0, 0, -1.7, 15, 160}};
    OdGsViewPicture ahead;
    ahead.prepare(KeyOf(scene.toDevice).rect);
    for (const double zoom : {1.0, 0.6}) {
        scene.toDevice.a = 1.7 * zoom;
        scene.toDevice.d = -1.7 * zoom;
        ahead.prepare(KeyOf(scene.toDevice).rect);
        EXPECT_EQ(ahead.refresh(KeyOf(scene.toDevice), scene.toDevice, scene.painter(), 1),
                  OdGsViewPicture::Refresh::kRedrawn);
        OdGsViewPicture onRefresh;
        onRefresh.refresh(KeyOf(scene.toDevice), scene.toDevice, scene.painter(), 1);
        const std::size_t bytes = std::size_t(cairo_image_surface_get_stride(ahead.surface())) * 150;
        EXPECT_EQ(std::memcmp(cairo_image_surface_get_data(ahead.surface()),
                              cairo_image_surface_get_data(onRefresh.surface()), bytes),
                  0)
            << "zoom " << zoom;
    }
}

// Lines a fraction of a pixel beside the edge of a band or of a strip uncovered by a pan: their
// antialiased pixels reach across it, and the band or strip there must draw them as well.
TEST(GsViewPicture, BandsAndStripsDrawTheEdgePixelsOfLinesJustBesideThem) {
    OdGsDisplayList list;
    std::uint64_t id = 0;
    const auto line = [&](OdGePoint2d from, OdGePoint2d to) {
        list.beginEntity(++id);
        list.setTraits({});
        list.addPolyline({from, to}, false);
        list.endEntity();
    };
    // 256 rows drawn in four bands meet at rows 64, 128 and 192 (drawing y = 192, 128, 64)
    for (const double y : {192.3, 191.8, 128.45, 64.2, 63.7}) line({5, y}, {250, y + 0.1});
    // pans of 7 pixels uncover a column strip whose edge is at x = 7 or x = 249
    for (const double x : {6.8, 7.3, 248.6, 249.4}) line({x, 5}, {x + 0.1, 250});
    list.finish();
    OdGsPaintStyle style;
    style.layers.resize(1);
    OdAffine2d toDevice{1, 0, 0, -1, 0, 256};
    const auto painter = [&](cairo_t* cr, const OdGsBox& clip) {
        OdGsCairoPainter(cr, style, toDevice, clip).draw(list);
    };
    const auto key = [&] { return OdGsViewPicture::Key{1, 0, 0, -1, OdGsBox{0, 0, 256, 256}, {}}; };
    const auto samePixels = [](const OdGsViewPicture& a, const OdGsViewPicture& b) {
        const unsigned char *pa = cairo_image_surface_get_data(a.surface()),
                            *pb = cairo_image_surface_get_data(b.surface());
        const std::size_t bytes = std::size_t(cairo_image_surface_get_stride(a.surface())) * 256;
        int differing = 0;
        for (std::size_t i = 0; i < bytes; i += 4) differing += std::memcmp(pa + i, pb + i, 4) != 0;
        return differing;
    };

    OdGsViewPicture banded, whole;
    banded.refresh(key(), toDevice, painter, 4);
    whole.refresh(key(), toDevice, painter, 1);
    EXPECT_EQ(samePixels(banded, whole), 0);

    for (const double dx : {7.0, -7.0}) {
        toDevice.e += dx;
        ASSERT_EQ(banded.refresh(key(), toDevice, painter, 1), OdGsViewPicture::Refresh::kScrolled);
        OdGsViewPicture fresh;
        fresh.refresh(key(), toDevice, painter, 1);
        EXPECT_EQ(samePixels(banded, fresh), 0) << "pan by " << dx;
    }
}

}  // namespace
