/*
 * Draws small hand-made drawings into bitmaps and checks chosen pixels, along with the camera, the
 * palette, the modules and the loading of images. Most tests build a Scene, which joins a device,
 * a model, a view and a paint style around one drawable; they may then change the style or the
 * view, call render() and read pixels with at(). at() takes drawing coordinates and turns y over,
 * because image rows run down from the top: y 50 is row 49. Tests that set device rectangles read
 * the image directly instead.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <functional>

#include "platform/drawingsdk/gs/gs_device.h"
#include "platform/drawingsdk/gs/gs_test_drawable.h"
#include "platform/drawingsdk/gs/paint_style.h"
#include "platform/drawingsdk/text/font_cache.h"

namespace {

using gs_test::drawable;

constexpr std::uint32_t kBlack = 0x000000;
constexpr std::uint32_t kWhite = 0xFFFFFF;
constexpr std::uint32_t kRed = 0xFF0000;

// Colour index 1 is pure red in the palette, so a fully covered pixel equals kRed. The layer is an
// index into the scene's style.
OdGsTraits red(std::uint32_t layer = 0) {
    OdGsTraits t;
    t.color = OdGsColor::index(1);
    t.layer = layer;
    return t;
}

// A 200 x 100 bitmap where drawing units are pixels with y up: (0,0) is the lower-left pixel corner.
struct Scene {
    OdSmartPtr<OdGsBitmapDevice> device = OdRxObjectImpl<OdGsBitmapDevice>::createObject();
    OdGsModelPtr model = device->createModel();
    OdGsViewPtr view = device->createView();
    std::shared_ptr<OdGsPaintStyle> style = std::make_shared<OdGsPaintStyle>();

    // Joins the parts so that one unit is one pixel: the view looks straight down at (100, 50)
    // with a field of 200 x 100 on a device of the same size. The palette is made for the
    // background, because entry 7 depends on it.
    explicit Scene(OdGiDrawablePtr content, ODCOLORREF background = ODRGB(0, 0, 0)) {
        // Three layers, so that tests can use the indices 1 and 2 beside layer 0.
        style->layers.resize(3);
        model->setPaintStyle(style);
        device->addView(view);
        view->add(content, model);
        device->setBackgroundColor(background);
        device->setLogicalPalette(odcmAcadPalette(background), 256);
        device->onSize(OdGsDCRect(0, 200, 100, 0));
        view->setView(OdGePoint3d(100, 50, 1), OdGePoint3d(100, 50, 0), OdGeVector3d(0, 1, 0), 200, 100);
    }
    OdGiRasterImagePtr render() {
        // Setting the style again raises the model's change count, so that edits a test made to
        // the style since the last picture are drawn rather than a kept picture shown.
        model->setPaintStyle(style);
        device->update();
        return device->rasterImage();
    }
};

// Pixel at drawing point (x, y) of the scene above.
std::uint32_t at(const OdGiRasterImagePtr& image, int x, int y) { return image->pixel(unsigned(x), unsigned(99 - y)); }

// For pixels that a line may cover only in part: the red has to dominate but need not be full.
bool reddish(std::uint32_t c) { return ((c >> 16) & 0xFF) > 128 && ((c >> 8) & 0xFF) < 100 && (c & 0xFF) < 100; }

TEST(GsRender, LineCoversItsEndPixelsAndNothingBeyond) {
    Scene scene(drawable([](OdGiWorldDraw& wd) {
        wd.displayList().setTraits(red());
        // Coordinates ending in .5 are pixel centres, so this line runs from the centre of pixel
        // 10 to that of pixel 189.
        wd.displayList().addPolyline({{10.5, 50.5}, {189.5, 50.5}}, false);
    }));
    auto image = scene.render();
    ASSERT_EQ(image->pixelWidth(), 200u);
    ASSERT_EQ(image->pixelHeight(), 100u);
    EXPECT_TRUE(reddish(at(image, 10, 50)));
    EXPECT_TRUE(reddish(at(image, 189, 50)));
    EXPECT_TRUE(reddish(at(image, 100, 50)));
    // The black pixels are checked two or three pixels away from the line, which leaves room for
    // softened edges.
    EXPECT_EQ(at(image, 7, 50), kBlack);
    EXPECT_EQ(at(image, 192, 50), kBlack);
    EXPECT_EQ(at(image, 100, 53), kBlack);
}

TEST(GsRender, HatchFillsItsAreaAndLeavesItsIslandEmpty) {
    Scene scene(drawable([](OdGiWorldDraw& wd) {
        wd.displayList().setTraits(red());
        // The second loop lies inside the first and so cuts a hole, from 80 to 120 across and 40
        // to 60 up.
        wd.displayList().addFill(
            {{{50, 20}, {150, 20}, {150, 80}, {50, 80}}, {{80, 40}, {120, 40}, {120, 60}, {80, 60}}});
    }));
    auto image = scene.render();
    EXPECT_EQ(at(image, 60, 50), kRed);
    EXPECT_EQ(at(image, 140, 25), kRed);
    EXPECT_EQ(at(image, 100, 50), kBlack);  // island
    EXPECT_EQ(at(image, 40, 50), kBlack);
}

TEST(GsRender, TextStaysInsideItsBoundingBox) {
    // large glyphs are filled as outlines, small ones stamped from masks: both stay in the box
    for (const double height : {20.0, 8.0}) {
        auto layout = std::make_shared<OdTextLayout>();
        OdSingleLineText text;
        text.text = U"HELLO";
        text.fonts = {OdFontCache::instance().defaultFont(), nullptr};
        text.height = height;
        text.position = {30, 40};
        *layout = layoutSingleLineText(text);
        Scene scene(drawable([&](OdGiWorldDraw& wd) {
            wd.displayList().setTraits(red());
            wd.displayList().addText(*layout, {});
        }));
        auto image = scene.render();
        int inside = 0, outside = 0;
        for (int y = 0; y < 100; ++y)
            for (int x = 0; x < 200; ++x) {
                if (at(image, x, y) == kBlack) continue;
                // One unit of margin on each side allows for glyph edges that cover a pixel only
                // partly.
                const bool in = x >= layout->minCorner.x - 1 && x <= layout->maxCorner.x + 1 &&
                                y >= layout->minCorner.y - 1 && y <= layout->maxCorner.y + 1;
                ++(in ? inside : outside);
            }
        // Guards against an empty picture, which would pass the check below: at least 100 pixels
        // are wanted for height 20 and 40 for height 8.
        EXPECT_GT(inside, 5 * height) << height;
        EXPECT_EQ(outside, 0) << height;
    }
}

// Texts kept without their glyphs paint as their laid-out twins at every zoom: as bars while
// too small to read, from glyph masks and from outlines once readable.
TEST(GsRender, TextsKeptWithoutGlyphsPaintAsLaidOutOnesAtEveryZoom) {
    std::vector<OdSingleLineText> texts;
    for (int i = 0; i < 12; ++i) {
        OdSingleLineText t;
        // Every third text has control codes: an underlined W, a dash, the diameter sign and an 8.
        // Both ways of keeping a text must read them alike.
        t.text = i % 3 ? U"T4711" : U"%%uW%%u-%%c8";
        t.fonts = {OdFontCache::instance().defaultFont(), nullptr};
        t.height = 2.5;
        // From 0 to 2.2 radians over the twelve texts, so upright, slanted and upside-down glyphs
        // all occur.
        t.rotation = 0.2 * i;
        t.oblique = i % 4 ? 0.0 : 0.2;
        t.horizontalMode = static_cast<OdTextHorizontalMode>(i % 3);
        // Four columns 2 units apart and three rows 3 units apart, from (90, 46) to (96, 52),
        // close enough to stay near the view's centre at high zoom. The alignment point is set
        // too, as the horizontal modes other than left go by it.
        t.position = t.alignmentPoint = {90.0 + 2 * (i % 4), 46.0 + 3 * (i / 4)};
        texts.push_back(t);
    }
    // Draws the same texts either laid out beforehand or as plain text records; apart from that,
    // the two pictures are made in the same way.
    auto picture = [&](bool laidOut, double fieldWidth) {
        Scene scene(drawable([&](OdGiWorldDraw& wd) {
            wd.displayList().setTraits(red());
            for (const OdSingleLineText& t : texts) {
                wd.displayList().beginEntity(1);
                if (laidOut)
                    wd.displayList().addText(layoutSingleLineText(t), {});
                else
                    wd.displayList().addText(t, {});
                wd.displayList().endEntity();
            }
        }));
        // The field keeps the 2:1 shape of the device, so the scale is equal in both directions.
        scene.view->setView(OdGePoint3d(95, 50, 1), OdGePoint3d(95, 50, 0), OdGeVector3d(0, 1, 0), fieldWidth,
                            fieldWidth / 2);
        return scene.render();
    };
    // text heights of 1, 5 and 25 pixels
    for (const double fieldWidth : {500.0, 100.0, 20.0}) {
        // The device is 200 pixels wide, so a height of 2.5 units becomes 2.5 * 200 / 500 = 1
        // pixel in the widest field and 25 in the narrowest.
        const auto expected = picture(true, fieldWidth), image = picture(false, fieldWidth);
        int differing = 0, drawn = 0;
        for (unsigned y = 0; y < 100; ++y)
            for (unsigned x = 0; x < 200; ++x) {
                differing += image->pixel(x, y) != expected->pixel(x, y);
                drawn += expected->pixel(x, y) != kBlack;
            }
        EXPECT_EQ(differing, 0) << fieldWidth;
        // Two blank pictures would also be equal, so something must have been drawn.
        EXPECT_GT(drawn, 20) << fieldWidth;
    }
}

TEST(GsRender, LayerOffOrFrozenLeavesTheBackground) {
    // States 0 and 1 hide the layer through the style, which counts for the model; state 2 freezes
    // it in this view alone.
    for (int state = 0; state < 3; ++state) {
        Scene scene(drawable([](OdGiWorldDraw& wd) {
                        wd.displayList().setTraits(red(1));
                        wd.displayList().addFill({{{0, 0}, {200, 0}, {200, 100}, {0, 100}}});
                    }),
                    ODRGB(255, 255, 255));
        if (state == 0) scene.style->layers[1].on = false;
        if (state == 1) scene.style->layers[1].frozen = true;
        // The flags go by layer index, so the second one freezes layer 1, where the fill lies.
        if (state == 2) scene.view->setFrozenLayers({false, true});
        auto image = scene.render();
        EXPECT_EQ(at(image, 100, 50), kWhite) << state;
    }
}

TEST(GsRender, ViewportClipsToItsRectangleAndOutline) {
    Scene scene(drawable([](OdGiWorldDraw& wd) {
        wd.displayList().setTraits(red());
        wd.displayList().addFill({{{-1000, -1000}, {1000, -1000}, {1000, 1000}, {-1000, 1000}}});
    }));
    scene.view->setViewport(OdGsDCRect(20, 120, 80, 10));                // x 20..120, y 10..80 in device pixels
    // The outline is in device pixels with y running down, like the rectangle. Its slanting edge
    // goes from (120, 10) to (20, 80), so at x 110 the triangle ends at y 17, and (110, 70) lies
    // outside it.
    scene.view->setViewportClipRegion({{20, 10}, {120, 10}, {20, 80}});  // a triangle inside it
    scene.view->setViewportBorderVisibility(true);
    scene.view->setViewportBorderProperties(ODRGB(0, 0, 255), 1);
    auto image = scene.render();
    EXPECT_EQ(image->pixel(30, 20), kRed);     // inside the triangle
    EXPECT_EQ(image->pixel(110, 70), kBlack);  // inside the rectangle, outside the triangle
    EXPECT_EQ(image->pixel(150, 50), kBlack);  // outside the viewport
    EXPECT_EQ(image->pixel(10, 5), kBlack);
}

TEST(GsRender, ByLayerColoursFollowTheLayerAndIndexSevenContrasts) {
    // Two fills side by side: the left one takes its colour from layer 2, the right one has index
    // 7.
    Scene dark(drawable([](OdGiWorldDraw& wd) {
        OdGsTraits t;
        t.layer = 2;  // by layer
        wd.displayList().setTraits(t);
        wd.displayList().addFill({{{0, 0}, {100, 0}, {100, 100}, {0, 100}}});
        t.color = OdGsColor::index(7);
        wd.displayList().setTraits(t);
        wd.displayList().addFill({{{100, 0}, {200, 0}, {200, 100}, {100, 100}}});
    }));
    // Set after the drawable was added: the recorded traits name the layer, and its colour is
    // looked up in the style.
    dark.style->layers[2].color = OdGsColor::index(3);
    auto image = dark.render();
    EXPECT_EQ(at(image, 50, 50), 0x00FF00u);
    EXPECT_EQ(at(image, 150, 50), kWhite);
    // The same index on a white background has to turn black; a fill left white could not be told
    // from the background.
    Scene light(drawable([](OdGiWorldDraw& wd) {
                    OdGsTraits t;
                    t.color = OdGsColor::index(7);
                    wd.displayList().setTraits(t);
                    wd.displayList().addFill({{{100, 0}, {200, 0}, {200, 100}, {100, 100}}});
                }),
                ODRGB(255, 255, 255));
    EXPECT_EQ(at(light.render(), 150, 50), kBlack);
}

TEST(GsRender, BlocksAreInstancedAndBlockColoursInherit) {
    // The block's square has no colour of its own and must come out in the red that is set where
    // the block is inserted.
    auto block = drawable([](OdGiWorldDraw& wd) {
        OdGsTraits t;
        t.color = {OdGsColor::Kind::kByBlock, 0};
        wd.displayList().setTraits(t);
        wd.displayList().addFill({{{0, 0}, {10, 0}, {10, 10}, {0, 10}}});
    });
    Scene scene(drawable([&](OdGiWorldDraw& wd) {
        // Records the block's contents as a list of their own, which the instance then refers to.
        auto list = wd.nestedList(block.get());
        wd.displayList().setTraits(red());
        OdGsInstance inst;
        inst.block = list;
        // The square from 0 to 10 lands on 20 to 40. The column spacing is not scaled by the
        // transform, so the copies start at x 20, 70 and 120; 55 falls into a gap, and 180 would
        // be reached only by a fourth copy.
        inst.transform = {2, 0, 0, 2, 20, 20};  // scale 2, at (20, 20)
        inst.columns = 3;
        inst.columnSpacing = 50;
        wd.displayList().addInstance(inst);
    }));
    auto image = scene.render();
    EXPECT_EQ(at(image, 30, 30), kRed);
    EXPECT_EQ(at(image, 80, 30), kRed);
    EXPECT_EQ(at(image, 130, 30), kRed);
    EXPECT_EQ(at(image, 55, 30), kBlack);
    EXPECT_EQ(at(image, 180, 30), kBlack);
}

TEST(GsRender, BadGeometryRendersWhatItCanQuickly) {
    // Static, so that the drawable can name itself without capturing a reference that would keep
    // it alive.
    static OdGiDrawablePtr self;
    self = drawable([](OdGiWorldDraw& wd) {
        wd.displayList().setTraits(red());
        // a block that contains itself
        OdGsInstance inst;
        // The model is still recording this drawable and answers with its empty placeholder, which
        // ends the recursion.
        inst.block = wd.nestedList(self.get());
        wd.displayList().addInstance(inst);
        wd.displayList().addPolyline({{NAN, 0}, {10, NAN}}, false);
        wd.displayList().addPolyline({{1e300, 1e300}, {-1e300, 1e300}}, false);
        wd.displayList().addPolyline({{-1e15, 50.5}, {1e15, 50.5}}, false);  // crosses the picture
        // An arc with a radius of next to nothing, drawn over a full turn.
        wd.displayList().addArc({{100, 50}, {1e-300, 0}, {0, 1e-300}, 0, 2 * M_PI});
        wd.displayList().addPolyline({{0, 0}, {0, 0}}, false);
        OdGsTraits dashed = red();
        // Refers to the second linetype set below, whose dashes are far smaller than a pixel.
        dashed.linetype = 1;
        wd.displayList().setTraits(dashed);
        wd.displayList().addPolyline({{0, 20.5}, {200, 20.5}}, false);
    });
    Scene scene(self);
    // At a period of 2e-9 units, a line of 200 units would need 1e11 dashes, so drawing them one
    // by one could not finish within the time allowed.
    scene.style->linetypes = {OdGsLinetype{}, OdGsLinetype{{1e-9, -1e-9}, 2e-9}};
    const auto start = std::chrono::steady_clock::now();
    auto image = scene.render();
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
    // The line is 2e15 units long, but the part that crosses the picture must still appear in its
    // place.
    EXPECT_TRUE(reddish(at(image, 100, 50)));
    EXPECT_TRUE(reddish(at(image, 100, 20)));  // the tiny pattern is drawn solid
    // Gives up the static reference, which would otherwise last until the program ends.
    self = nullptr;
}

TEST(GsView, ZoomPanAndExtentsMoveTheCamera) {
    Scene scene(drawable([](OdGiWorldDraw& wd) {
        wd.displayList().setTraits(red());
        wd.displayList().addPolyline({{1000, 1000}, {3000, 2000}}, false);
    }));
    // The line's box is 2000 x 1000, the same 2:1 shape as the device, so with a factor of 1 its
    // corners land exactly on the device's corners at a tenth of a pixel per unit.
    ASSERT_TRUE(scene.view->zoomExtents(1.0));
    const OdGeMatrix3d m = scene.view->worldToDeviceMatrix();
    const OdGePoint3d a = m * OdGePoint3d(1000, 1000, 0), b = m * OdGePoint3d(3000, 2000, 0);
    EXPECT_NEAR(a.x, 0, 1e-6);
    EXPECT_NEAR(b.x, 200, 1e-6);
    EXPECT_NEAR(a.y, 100, 1e-6);  // y runs down on the device
    EXPECT_NEAR(b.y, 0, 1e-6);
    scene.view->zoom(2.0);
    // Zooming keeps the centre at x 100, so the point that was 100 pixels to its right is now 200
    // away, at 300.
    EXPECT_NEAR((scene.view->worldToDeviceMatrix() * OdGePoint3d(3000, 2000, 0)).x, 300, 1e-6);
    // a pan by the device vector (10, 0) moves the drawing 10 pixels left
    const OdGeVector3d v =
        (scene.view->screenMatrix() * scene.view->projectionMatrix()).inverse() * OdGeVector3d(10, 0, 0);
    // The vector was taken back from device pixels into the camera's space. The camera moves right
    // by 10 pixels' worth, and the point goes from 300 to 290.
    scene.view->dolly(v);
    EXPECT_NEAR((scene.view->worldToDeviceMatrix() * OdGePoint3d(3000, 2000, 0)).x, 290, 1e-6);
    // The same zoom is also reached through the view's protocol extension, here without a box to
    // zoom to.
    OdAbstractViewPEPtr pe = OdAbstractViewPEPtr(scene.view.get());
    EXPECT_TRUE(pe->zoomExtents(scene.view.get(), nullptr, 1.02));
}

TEST(GsPalette, EntrySevenContrastsWithTheBackground) {
    EXPECT_EQ(odcmAcadPalette(ODRGB(0, 0, 0))[7], ODRGB(255, 255, 255));
    EXPECT_EQ(odcmAcadPalette(ODRGB(255, 255, 255))[7], ODRGB(0, 0, 0));
    // A dark grey-blue counts as dark although it is not black, so entry 7 stays white.
    EXPECT_EQ(odcmAcadPalette(ODRGB(33, 40, 48))[7], ODRGB(255, 255, 255));
    const ODCOLORREF* p = odcmAcadDarkPalette();
    EXPECT_EQ(p[1], ODRGB(255, 0, 0));
    EXPECT_EQ(p[11], ODRGB(255, 127, 127));
    EXPECT_EQ(p[21], ODRGB(255, 159, 127));
    EXPECT_EQ(p[250], ODRGB(51, 51, 51));
}

TEST(GsDevice, RasterImageIsReadBackAsPng) {
    // Even a drawing without content must give an image, since its size comes from the device.
    Scene scene(drawable([](OdGiWorldDraw&) {}));
    scene.render();
    OdRxObjectPtr value = scene.device->properties()->getAt(L"RasterImage");
    OdGiRasterImagePtr image = OdGiRasterImage::cast(value.get());
    ASSERT_TRUE(image);
    const auto png = image->toPng();
    // A PNG file starts with a signature of eight bytes, the second to fourth of which spell PNG.
    ASSERT_GT(png.size(), 8u);
    EXPECT_EQ(png[1], 'P');
}

}  // namespace

namespace {

TEST(GsModel, DirectModelsRedrawEveryUpdateOnTopAndHighlightIsDashed) {
    // Captured by reference below: changing it moves the rubber band without any call to
    // invalidate.
    double x = 20.5;
    Scene scene(drawable([](OdGiWorldDraw& wd) {
        // Gives the line the id 42, by which it is highlighted further down.
        wd.displayList().beginEntity(42);
        wd.displayList().setTraits(red());
        wd.displayList().addPolyline({{0.5, 80.5}, {199.5, 80.5}}, false);
        wd.displayList().endEntity();
    }));
    OdGsModelPtr tracker = scene.device->createModel();
    // Set before anything is drawn, so that no list of this model is kept.
    tracker->setRenderType(OdGsModel::kDirect);
    OdGsTraits green;
    green.color = OdGsColor::index(3);
    scene.view->add(drawable([&](OdGiWorldDraw& wd) {
                        wd.displayList().setTraits(green);
                        wd.displayList().addPolyline({{x, 0}, {x, 100}}, false);
                    }),
                    tracker);
    auto first = scene.render();
    EXPECT_EQ(at(first, 20, 80), 0x00FF00u);  // the rubber band is above the drawing
    x = 150.5;
    auto second = scene.render();
    // The band has moved away, and the red line it covered shows again.
    EXPECT_EQ(at(second, 20, 80), kRed);
    EXPECT_EQ(at(second, 150, 50), 0x00FF00u);

    scene.model->highlight(42, true);
    auto highlighted = scene.render();
    int gaps = 0;
    // Black pixels along the line are the gaps between its dashes. Counting stops at 140, short of
    // the green band at 150.
    for (int px = 0; px < 140; ++px) gaps += at(highlighted, px, 80) == kBlack;
    EXPECT_GT(gaps, 20);
}

}  // namespace

#include "platform/drawingsdk/gs/gs_modules.h"

namespace {

TEST(GsModules, GraphicsAndRasterServicesLoadByName) {
    // The names can be loaded only once the modules are registered; it does not matter if another
    // test has done so already.
    odgsRegisterModules();
    OdGsModulePtr gs = OdGsModule::cast(odrxDynamicLinker()->loadModule(L"WinOpenGL.txv", false).get());
    ASSERT_TRUE(gs);
    OdGsDevicePtr device = gs->createBitmapDevice();
    // A device 4 pixels wide and 3 high, without any view, is enough to give an image.
    device->onSize(OdGsDCRect(0, 4, 3, 0));
    device->update();
    OdGiRasterImagePtr image = OdGiRasterImage::cast(device->properties()->getAt(L"RasterImage").get());
    ASSERT_TRUE(image);
    OdRxRasterServicesPtr raster = OdRxRasterServices::cast(odrxDynamicLinker()->loadModule(L"RxRasterServices").get());
    ASSERT_TRUE(raster);
    // The codes of PNG, BMP and JPEG, written as the numbers a host would pass.
    for (std::uint32_t type : {0x20474E50u, 0x20504D42u, 0x4745504Au}) {
        // Each format gets an empty stream of its own. PNG bytes are moved into it while the
        // others are written to it, and the length must show the result in both cases.
        OdMemoryStreamPtr stream = OdMemoryStream::createNew();
        EXPECT_TRUE(raster->convertRasterImage(image, type, stream)) << std::hex << type;
        EXPECT_GT(stream->length(), 16u);
    }
    OdMemoryStreamPtr stream = OdMemoryStream::createNew();
    EXPECT_FALSE(raster->convertRasterImage(image, 0x46464954, stream));  // "TIFF" is not written
}

}  // namespace

namespace {

TEST(GsDisplayList, PartsKeepTheirGeometryTraitsAndOrder) {
    Scene scene(drawable([](OdGiWorldDraw& wd) {
        // Each part is a list with its own traits, kept apart from the list that takes it in.
        auto firstPart = std::make_shared<OdGsDisplayList>(), secondPart = std::make_shared<OdGsDisplayList>();
        OdGsDisplayList &first = *firstPart, &second = *secondPart;
        OdGsTraits green;
        green.color = OdGsColor::index(3);
        first.setTraits(green);
        first.addPolyline({{0.5, 10.5}, {199.5, 10.5}}, false);
        // A part is finished before it is added, as the model does with the lists it records.
        first.finish();
        second.setTraits(red());
        second.addFill({{{50, 40}, {150, 40}, {150, 90}, {50, 90}}, {{90, 60}, {110, 60}, {110, 70}, {90, 70}}});
        second.setTraits(green);
        // A full circle of radius 10 around (20, 60), so its rightmost point is at (30, 60), where
        // a pixel is checked below.
        second.addArc({{20, 60}, {10, 0}, {0, 10}, 0, 2 * M_PI});
        second.finish();
        wd.displayList().setTraits(red());
        wd.displayList().addPolyline({{0.5, 95.5}, {199.5, 95.5}}, false);
        // The parts come after the list's own line and bring their own colours, so the red set
        // above must not reach the green ones.
        wd.displayList().addPart(firstPart);
        wd.displayList().addPart(secondPart);
    }));
    auto image = scene.render();
    EXPECT_EQ(at(image, 100, 95), kRed);  // the list's own entity
    EXPECT_EQ(at(image, 100, 10), 0x00FF00u);
    EXPECT_EQ(at(image, 60, 50), kRed);
    EXPECT_EQ(at(image, 100, 65), kBlack);
    EXPECT_NE(at(image, 30, 60), kBlack);
    ASSERT_TRUE(scene.view->zoomExtents(1.0));
}

}  // namespace

namespace {

TEST(GiGeometry, DrawablesDrawThroughTheSdkCalls) {
    Scene scene(drawable([](OdGiWorldDraw& wd) {
        wd.subEntityTraits().setColor(1);
        const OdGePoint3d line[2] = {{10.5, 20.5, 0}, {190.5, 20.5, 0}};
        wd.geometry().polyline(2, line);
        // The number reads as 0xRRGGBB, so this is blue and not red.
        wd.subEntityTraits().setTrueColor(0x0000FF);
        // Without a fill the square would be an outline only, and its middle would stay black.
        wd.subEntityTraits().setFillType(kOdGiFillAlways);
        const OdGePoint3d square[4] = {{20, 40, 0}, {60, 40, 0}, {60, 80, 0}, {20, 80, 0}};
        wd.geometry().polygon(4, square);
        wd.subEntityTraits().setColor(3);
        // Half a turn from the x direction at radius 20: the arc rises to y 80, and the chord
        // closes it along y 60. A full circle would reach down to y 40, so the black pixel at y 45
        // shows that only the upper half was drawn.
        wd.geometry().circularArc({150, 60, 0}, 20, {0, 0, 1}, {1, 0, 0}, M_PI, kOdGiArcChord);
    }));
    auto image = scene.render();
    EXPECT_TRUE(reddish(at(image, 100, 20)));
    EXPECT_EQ(at(image, 40, 60), 0x0000FFu);
    EXPECT_NE(at(image, 150, 80), kBlack);  // top of the half circle
    EXPECT_NE(at(image, 150, 60), kBlack);  // its chord
    EXPECT_EQ(at(image, 150, 45), kBlack);  // nothing below the chord
}

}  // namespace

#include <cairo.h>

#include "platform/drawingsdk/gs/image_loader.h"
#include "testing/temp_environment.h"

namespace {

TEST(GsRender, RasterImagesAreLoadedScaledAndClipped) {
    velmora::testing::TempEnvironment env;
    const std::string path = (env.tempDir() / "two.png").string();
    std::filesystem::create_directories(env.tempDir());
    {
        // A picture of two pixels, blue on the left and green on the right, which makes it easy to
        // see where each one lands.
        cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 2, 1);
        cairo_t* cr = cairo_create(s);
        cairo_set_source_rgb(cr, 0, 0, 1);
        cairo_rectangle(cr, 0, 0, 1, 1);
        cairo_fill(cr);
        cairo_set_source_rgb(cr, 0, 1, 0);
        cairo_rectangle(cr, 1, 0, 1, 1);
        cairo_fill(cr);
        cairo_destroy(cr);
        // Written while the surface still exists; the file is what the loader reads back.
        ASSERT_EQ(cairo_surface_write_to_png(s, path.c_str()), CAIRO_STATUS_SUCCESS);
        cairo_surface_destroy(s);
    }
    auto surface = odgsLoadRasterImage(path);
    ASSERT_TRUE(surface);
    // A file that does not exist gives a null surface.
    EXPECT_FALSE(odgsLoadRasterImage(path + ".missing"));
    Scene scene(drawable([&](OdGiWorldDraw& wd) {
        wd.displayList().setTraits(red());
        // pixels 80 units wide, the top row at y 90; clipped to x < 140
        wd.displayList().addImage(surface, {80, 0, 0, -80, 20, 90}, {{0, 0}, {140, 0}, {140, 100}, {0, 100}});
    }));
    auto image = scene.render();
    // The first pixel covers x 20 to 100 and the second 100 to 180, so 50 is blue and 120 green.
    // Without the clip, 160 would be green as well.
    EXPECT_EQ(at(image, 50, 50), 0x0000FFu);
    EXPECT_EQ(at(image, 120, 50), 0x00FF00u);
    EXPECT_EQ(at(image, 160, 50), kBlack);  // beyond the clip
    EXPECT_EQ(at(image, 10, 50), kBlack);   // left of the picture
}

}  // namespace
