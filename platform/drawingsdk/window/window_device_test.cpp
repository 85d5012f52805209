#include "platform/drawingsdk/window/window_device.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "platform/drawingsdk/gs/gs_test_drawable.h"
#include "platform/drawingsdk/gs/paint_style.h"

namespace {

using gs_test::drawable;

constexpr std::uint32_t kRed = 0xFF0000;

struct Line {
    double x0, y0, x1, y1;
};

// 200 x 100 pixels, drawing units being pixels with y up, red one-pixel lines.
template <typename Device>
struct LineScene {
    OdSmartPtr<Device> device = OdRxObjectImpl<Device>::createObject();
    OdGsModelPtr model = device->createModel();
    OdGsViewPtr view = device->createView();

    std::shared_ptr<OdGsPaintStyle> style = std::make_shared<OdGsPaintStyle>();

    // `stamp`: the drawing's change stamp, none for a drawing that cannot tell its changes
    explicit LineScene(std::vector<Line> lines, std::function<std::optional<std::uint64_t>()> stamp = {}) {
        style->layers.resize(1);
        model->setPaintStyle(style);
        device->addView(view);
        view->add(drawable(
                      [lines](OdGiWorldDraw& wd) {
                          OdGsTraits red;
                          red.color = OdGsColor::index(1);
                          wd.displayList().setTraits(red);
                          for (const Line& l : lines) wd.displayList().addPolyline({{l.x0, l.y0}, {l.x1, l.y1}}, false);
                      },
                      std::move(stamp)),
                  model);
        device->onSize(OdGsDCRect(0, 200, 100, 0));
        lookAt(100, 50);
    }
    void lookAt(double x, double y) {
        view->setView(OdGePoint3d(x, y, 1), OdGePoint3d(x, y, 0), OdGeVector3d(0, 1, 0), 200, 100);
    }
};

OdGiRasterImagePtr frameOf(LineScene<OdGsWindowDevice>& scene) {
    scene.device->update();
    return scene.device->lastFrame();
}

OdGiRasterImagePtr frameOf(LineScene<OdGsBitmapDevice>& scene) {
    scene.device->update();
    return scene.device->rasterImage();
}

// The pixel rows (top down) that the column at x touches, with their colours.
std::vector<std::pair<unsigned, std::uint32_t>> touchedRows(const OdGiRasterImagePtr& image, unsigned x) {
    std::vector<std::pair<unsigned, std::uint32_t>> rows;
    for (unsigned y = 0; y < image->pixelHeight(); ++y)
        if (image->pixel(x, y) != 0) rows.emplace_back(y, image->pixel(x, y));
    return rows;
}

using Rows = std::vector<std::pair<unsigned, std::uint32_t>>;

TEST(GsWindowDevice, OnePixelLinesAreOneCrispRowWhereverTheyFall) {
    // a horizontal line at the drawing's y (row 100 - y from the top) and a vertical one at x =
    // y + 50; a line on a pixel border (or a rounding hair before it) takes the pixel after it
    struct Case {
        double y;
        unsigned row, column;
    } cases[] = {{50.3, 49, 100}, {50.5, 49, 100}, {50.9, 49, 100}, {50.0, 50, 100}, {49.99999999, 50, 100}, {49.7, 50, 99}};
    for (const Case& c : cases) {
        LineScene<OdGsWindowDevice> window({{10, c.y, 190, c.y}, {c.y + 50, 10, c.y + 50, 90}});
        const OdGiRasterImagePtr frame = frameOf(window);
        EXPECT_EQ(touchedRows(frame, 30), (Rows{{c.row, kRed}})) << "horizontal line at " << c.y;
        Rows columns;
        for (unsigned x = 0; x < 200; ++x)
            if (frame->pixel(x, 20) != 0) columns.emplace_back(x, frame->pixel(x, 20));
        EXPECT_EQ(columns, (Rows{{c.column, kRed}})) << "vertical line at " << c.y + 50;
    }
}

TEST(GsWindowDevice, PicturesKeepLinesWhereTheyFall) {
    // saved and plotted pictures show a line between two rows as it is, half in each
    LineScene<OdGsBitmapDevice> bitmap({{10, 50.0, 190, 50.0}});
    const Rows rows = touchedRows(frameOf(bitmap), 100);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].first, 49u);
    EXPECT_EQ(rows[1].first, 50u);
    EXPECT_LT(rows[0].second, kRed);
}

TEST(GsWindowDevice, APanByWholePixelsShowsCrispLinesAsADrawingAnew) {
    // lines on pixel borders and just off them, where aligning decides between two rows
    std::vector<Line> lines;
    for (int i = 0; i < 20; ++i) {
        const double offsets[] = {0.0, 1e-9, -1e-9, 0.5, 0.25};
        const double v = 5 + i * 4.3 + offsets[i % 5];
        lines.push_back({5, v, 195, v});
        lines.push_back({v * 2, 5, v * 2, 95});
    }
    LineScene<OdGsWindowDevice> panned(lines);
    frameOf(panned);
    panned.lookAt(100 + 7, 50 - 3);
    const OdGiRasterImagePtr scrolled = frameOf(panned);
    ASSERT_EQ(panned.device->lastRefreshes().scrolled, 1);

    LineScene<OdGsWindowDevice> fresh(lines);
    fresh.lookAt(100 + 7, 50 - 3);
    const OdGiRasterImagePtr whole = frameOf(fresh);
    int differing = 0;
    for (unsigned y = 0; y < 100; ++y)
        for (unsigned x = 0; x < 200; ++x) differing += scrolled->pixel(x, y) != whole->pixel(x, y);
    EXPECT_EQ(differing, 0);
}

// An invalidation that changed nothing (a new size, zoom or colour asks for one, and opening a
// drawing makes several) shows the kept picture again; whatever decides what the picture shows,
// changed in place or not, draws it anew.
TEST(GsWindowDevice, AnInvalidationKeepsThePictureUntilWhatItShowsChanges) {
    std::uint64_t stamp = 1;
    LineScene<OdGsWindowDevice> scene({{10, 50.5, 190, 50.5}}, [&] { return stamp; });
    frameOf(scene);
    scene.device->invalidate();
    EXPECT_EQ(touchedRows(frameOf(scene), 100), (Rows{{49, kRed}}));
    EXPECT_EQ(scene.device->lastRefreshes().kept, 1);

    const struct {
        const char* change;
        std::function<void()> make;
    } changes[] = {
        {"the drawing", [&] { ++stamp; }},
        {"a layer switched off", [&] { scene.style->layers[0].on = false; }},
        {"the layer switched on again in a new colour",
         [&] {
             scene.style->layers[0].on = true;
             scene.style->layers[0].color = OdGsColor::index(3);
         }},
        {"lineweights shown as plotted", [&] { scene.style->showLineweights = true; }},
        {"the background", [&] { scene.device->setBackgroundColor(ODRGB(255, 255, 255)); }},
    };
    for (const auto& change : changes) {
        change.make();
        scene.device->invalidate();
        frameOf(scene);
        EXPECT_EQ(scene.device->lastRefreshes().redrawn, 1) << change.change;
    }
}

}  // namespace
