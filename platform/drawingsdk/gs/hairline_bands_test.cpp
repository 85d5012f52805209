#include "platform/drawingsdk/gs/hairline_bands.h"

#include <cairo.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>
#include <vector>

#include "platform/drawingsdk/gs/cairo_painter.h"
#include "platform/drawingsdk/gs/paint_style.h"

namespace {

constexpr int kWidth = 300, kHeight = 256;

struct Line {
    double x0, y0, x1, y1;
};

// Lines near the seams of every band count from 2 to 6 (a fraction of a pixel either side, flat,
// slightly sloped, steep), long ones through all bands, dots and lines leaving the window.
std::vector<Line> seamLines() {
    std::vector<Line> lines;
    for (int bands = 2; bands <= 6; ++bands)
        for (int k = 1; k < bands; ++k) {
            const double seam = 5 + (kHeight - 7) * k / bands;
            for (const double off : {-1.6, -0.7, -0.5, -0.2, 0.0, 0.3, 0.5, 0.9, 1.4}) {
                lines.push_back({2, seam + off, 290, seam + off});
                lines.push_back({10, seam + off, 250, seam + off + 0.4});
                lines.push_back({40, seam + off - 30, 47, seam + off + 30});
                lines.push_back({100 + off, seam - 3, 100 + off, seam + 3});
                lines.push_back({150 + off, seam + off, 150 + off, seam + off});
            }
        }
    std::mt19937 random(63);
    std::uniform_real_distribution<double> x(-40, kWidth + 40), y(-40, kHeight + 40);
    for (int i = 0; i < 400; ++i) lines.push_back({x(random), y(random), x(random), y(random)});
    return lines;
}

std::vector<unsigned char> patterned() {
    std::vector<unsigned char> pixels(std::size_t(kWidth) * 4 * kHeight);
    for (std::size_t i = 0; i < pixels.size(); ++i) pixels[i] = static_cast<unsigned char>(i * 2654435761u >> 24);
    return pixels;
}

TEST(GsHairlineBands, LinesAcrossTheSeamsComeOutAsFromOneRaster) {
    const std::vector<Line> lines = seamLines();
    for (const bool aligned : {false, true}) {
        std::vector<unsigned char> one = patterned();
        OdGsHairlineRaster raster(one.data(), kWidth, kHeight, kWidth * 4, 3, 5, kWidth - 7, kHeight - 2);
        raster.setPixelAligned(aligned);
        for (std::size_t i = 0; i < lines.size(); ++i) {
            raster.setColor(std::uint32_t(i * 0x9E3779u) & 0xFFFFFF, i % 3 ? 255 : 120);
            raster.line(lines[i].x0, lines[i].y0, lines[i].x1, lines[i].y1);
        }
        for (const unsigned count : {2u, 3u, 5u}) {
            std::vector<unsigned char> banded = patterned();
            OdGsHairlineBands bands(banded.data(), kWidth, kHeight, kWidth * 4, 3, 5, kWidth - 7, kHeight - 2, count,
                                    aligned);
            ASSERT_EQ(bands.bands(), count);
            // twice, as a painter flushes more than once
            for (const std::size_t half : {std::size_t(0), lines.size() / 2})
                bands.run([&](OdGsHairlineRaster& band) {
                    for (std::size_t i = half; i < (half ? lines.size() : lines.size() / 2); ++i) {
                        band.setColor(std::uint32_t(i * 0x9E3779u) & 0xFFFFFF, i % 3 ? 255 : 120);
                        band.line(lines[i].x0, lines[i].y0, lines[i].x1, lines[i].y1);
                    }
                });
            EXPECT_EQ(std::memcmp(one.data(), banded.data(), one.size()), 0) << count << " bands, aligned " << aligned;
        }
    }
}

// A picture painted with thin lines on several threads against the same on one: thin lines of
// several colours, translucent ones, dots, circles, wide lines and fills that cairo draws between
// batches of thin lines, more points than one batch holds.
TEST(GsHairlineBands, APainterOnSeveralThreadsPaintsWhatOneThreadPaints) {
    OdGsDisplayList list;
    std::uint64_t id = 0;
    const auto traits = [](unsigned color, std::int16_t alpha = 255) {
        OdGsTraits t;
        t.color = OdGsColor::index(color);
        t.alpha = alpha;
        return t;
    };
    std::mt19937 random(7);
    std::uniform_real_distribution<double> x(-20, kWidth + 20), y(-20, kHeight + 20), step(-9, 9);
    for (int i = 0; i < 40000; ++i) {
        list.beginEntity(++id);
        list.setTraits(traits(1 + i % 6, i % 5 == 0 ? 100 : 255));
        const OdGePoint2d from{x(random), y(random)};
        if (i % 97 == 0) {
            list.addPoint(from);
        } else if (i % 89 == 0) {
            list.addArc({from, {7.0 + i % 13, 0}, {0, 7.0 + i % 13}, 0, 2 * M_PI});
        } else if (i % 151 == 0) {
            list.addPolyline({from, {from.x + 30, from.y + 12}}, false, 3.0);
        } else if (i % 1009 == 0) {
            list.addFill({{from, {from.x + 40, from.y}, {from.x + 20, from.y + 25}}});
        } else {
            list.addPolyline({from, {from.x + step(random), from.y + step(random)}, {from.x + step(random), from.y}},
                             i % 3 == 0);
        }
        list.endEntity();
    }
    for (const Line& line : seamLines()) {
        list.beginEntity(++id);
        list.setTraits(traits(2));
        list.addPolyline({{line.x0, kHeight - line.y0}, {line.x1, kHeight - line.y1}}, false);
        list.endEntity();
    }
    list.finish();
    OdGsPaintStyle style;
    style.layers.resize(1);
    const OdAffine2d toDevice{1, 0, 0, -1, 0, kHeight};

    for (const cairo_format_t format : {CAIRO_FORMAT_RGB24, CAIRO_FORMAT_ARGB32})
        for (const bool aligned : {false, true}) {
            style.pixelAligned = aligned;
            const auto paint = [&](unsigned threads) {
                cairo_surface_t* surface = cairo_image_surface_create(format, kWidth, kHeight);
                cairo_t* cr = cairo_create(surface);
                cairo_set_source_rgb(cr, 0.1, 0.2, 0.3);
                cairo_paint(cr);
                OdGsCairoPainter(cr, style, toDevice, OdGsBox{3, 5, kWidth - 7, kHeight - 2}, threads).draw(list);
                cairo_destroy(cr);
                cairo_surface_flush(surface);
                const unsigned char* data = cairo_image_surface_get_data(surface);
                std::vector<unsigned char> pixels(data, data + std::size_t(cairo_image_surface_get_stride(surface)) * kHeight);
                cairo_surface_destroy(surface);
                return pixels;
            };
            const std::vector<unsigned char> one = paint(1);
            for (const unsigned threads : {2u, 4u})
                EXPECT_EQ(paint(threads), one) << threads << " threads, format " << format << ", aligned " << aligned;
        }
}

}  // namespace
