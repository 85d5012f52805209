/*
 * Checks that highlighting dashes the right lines in the window's frame while the view's kept
 * picture is reused. HighlightScene shows one line directly and two through a block reference; the
 * tests take frames from it and count the background pixels along each line. A plain frame has to
 * be taken first where reuse is checked, because there is no picture to keep before it.
 */
#include <gtest/gtest.h>

#include <functional>

#include "platform/drawingsdk/window/window_device.h"
#include "platform/drawingsdk/gs/gs_test_drawable.h"
#include "platform/drawingsdk/gs/paint_style.h"

namespace {

using gs_test::drawable;

void line(OdGsDisplayList& list, std::uint64_t id, double y) {
    OdGsTraits red;
    red.color = OdGsColor::index(1);
    list.beginEntity(id);
    list.setTraits(red);
    // The half-unit coordinates put the line on pixel centres, so it fills a single row of pixels.
    list.addPolyline({{10.5, y}, {189.5, y}}, false);
    list.endEntity();
}

// A window device of 200 x 100 pixels, drawing units being pixels with y up, showing line 1 at
// y 50.5 and, through block reference 2, lines 10 (y 20.5) and 11 (y 80.5) of a block.
struct HighlightScene {
    OdSmartPtr<OdGsWindowDevice> device = OdRxObjectImpl<OdGsWindowDevice>::createObject();
    OdGsModelPtr model = device->createModel();
    OdGsViewPtr view = device->createView();
    OdGiDrawablePtr block = drawable([](OdGiWorldDraw& wd) {
        line(wd.displayList(), 10, 20.5);
        line(wd.displayList(), 11, 80.5);
    });

    // The drawable's callback captures this and reads block whenever it is drawn, so a scene has
    // to stay where it was made.
    HighlightScene() {
        auto style = std::make_shared<OdGsPaintStyle>();
        style->layers.resize(1);
        model->setPaintStyle(style);
        device->addView(view);
        view->add(drawable([this](OdGiWorldDraw& wd) {
                      line(wd.displayList(), 1, 50.5);
                      OdGsInstance inst;
                      inst.block = wd.nestedList(block.get());
                      wd.displayList().beginEntity(2);
                      wd.displayList().setTraits(OdGsTraits());
                      wd.displayList().addInstance(inst);
                      wd.displayList().endEntity();
                  }),
                  model);
        device->onSize(OdGsDCRect(0, 200, 100, 0));
        // The field is as large as the window, 200 by 100, and centred on its middle, which makes
        // one unit one pixel.
        view->setView(OdGePoint3d(100, 50, 1), OdGePoint3d(100, 50, 0), OdGeVector3d(0, 1, 0), 200, 100);
    }
    OdGiRasterImagePtr frame() {
        // lastFrame returns a copy, so a frame taken earlier is not changed by later updates.
        device->update();
        return device->lastFrame();
    }
};

// Background pixels along the line at drawing height y: the gaps of a highlighted line.
int gapsAlong(const OdGiRasterImagePtr& image, int y) {
    int gaps = 0;
    // Image rows run downwards: the line at 50.5 lies in row 99 - 50 = 49. The 160 columns read
    // stay clear of the line's ends, so an unbroken line gives 0.
    for (unsigned x = 20; x < 180; ++x) gaps += image->pixel(x, unsigned(99 - y)) == 0;
    return gaps;
}

bool samePixels(const OdGiRasterImagePtr& a, const OdGiRasterImagePtr& b) {
    // Only the first image's size is used, so both have to be equally large, as two frames of one
    // scene are.
    for (unsigned y = 0; y < a->pixelHeight(); ++y)
        for (unsigned x = 0; x < a->pixelWidth(); ++x)
            if (a->pixel(x, y) != b->pixel(x, y)) return false;
    return true;
}

TEST(GsHighlight, DrawnOverTheKeptPictureAndGoneWithoutARedraw) {
    HighlightScene scene;
    const OdGiRasterImagePtr plain = scene.frame();
    ASSERT_EQ(scene.device->lastRefreshes().redrawn, 1);
    for (int y : {20, 50, 80}) ASSERT_EQ(gapsAlong(plain, y), 0) << y;

    struct Case {
        std::vector<OdGsModel::HighlightPath> paths;
        int dashedAt;  // the one line shown dashed
    };
    for (const Case& c : std::vector<Case>{{{{1}}, 50}, {{{2, 11}}, 80}, {{{2, 10}}, 20}}) {
        for (const auto& path : c.paths) scene.model->highlight(path, true);
        const OdGiRasterImagePtr lit = scene.frame();
        // The picture's key holds the model's change count, so a highlight that raised it would
        // give the picture a new key. The dashes are painted over the picture afterwards.
        EXPECT_EQ(scene.device->lastRefreshes().kept, 1);
        EXPECT_EQ(scene.device->lastRefreshes().redrawn, 0);
        for (int y : {20, 50, 80})
            if (y == c.dashedAt)
                EXPECT_GT(gapsAlong(lit, y), 40) << y;
            else
                EXPECT_EQ(gapsAlong(lit, y), 0) << y;

        for (const auto& path : c.paths) scene.model->highlight(path, false);
        // Each update starts from the background and lays the kept picture on it, so the dashes
        // need no erasing.
        const OdGiRasterImagePtr back = scene.frame();
        EXPECT_EQ(scene.device->lastRefreshes().redrawn, 0);
        EXPECT_TRUE(samePixels(back, plain));
    }
}

TEST(GsHighlight, WholeBlockReferenceDashesEverythingInIt) {
    HighlightScene scene;
    scene.model->highlight(2, true);
    const OdGiRasterImagePtr lit = scene.frame();
    EXPECT_GT(gapsAlong(lit, 20), 40);
    EXPECT_GT(gapsAlong(lit, 80), 40);
    EXPECT_EQ(gapsAlong(lit, 50), 0);
}

}  // namespace
