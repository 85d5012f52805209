/*
 * Draws rectangle frames into a bitmap device and checks what comes out: points and traits from
 * display lists, the settings of the model a frame makes for itself, corner positions and, last,
 * pixels. TrackerTestView supplies the device and a plan view of 100 units on 200 pixels. A test
 * either calls draw, which goes through the scene's model, or addDrawables, after which the frame
 * has a model of its own to ask. The first corner is given on creation and the cursor through
 * setValue, which has to come before the result is examined.
 */
#include "commands/trackers/rect_frame.h"

#include <gtest/gtest.h>

#include "commands/trackers/enh_rect_frame.h"
#include "commands/trackers/tracker_test_support.h"
#include "platform/drawingsdk/rx/rx_variant.h"

namespace {

TEST(RectFrameTest, OutlineIsAlignedWithTheScreen) {
    TrackerTestView scene;
    OdSmartPtr<RectFrame> frame = OdRxObjectImpl<RectFrame>::createObject(OdGePoint3d(0, 0, 0));
    frame->setValue(OdGePoint3d(10, 5, 0));
    auto lines = polylinesOf(*scene.draw(frame.get()));
    ASSERT_EQ(lines.size(), 1u);
    // The second corner takes its x from the first corner and its y from the cursor, the fourth
    // the other way round.
    EXPECT_EQ(lines[0], (std::vector<OdGePoint2d>{{0, 0}, {0, 5}, {10, 5}, {10, 0}}));
    // The outline is closed by this flag, so the list holds four points and does not repeat the
    // first.
    EXPECT_TRUE(scene.draw(frame.get())->primitives()[0].closed);

    // a view turned by 45°: a diagonal along world x spans a square standing on its corner
    frame->setValue(OdGePoint3d(10, 0, 0));
    // The up vector (-1, 1, 0) makes (1, 1, 0) the screen's horizontal. The diagonal (10, 0)
    // splits into (5, 5) along the horizontal and (5, -5) along the vertical, and these are the
    // two computed corners.
    scene.view->setView(OdGePoint3d(0, 0, 1), OdGePoint3d::kOrigin, OdGeVector3d(-1, 1, 0), 100, 100);
    lines = polylinesOf(*scene.draw(frame.get()));
    ASSERT_EQ(lines.size(), 1u);
    ASSERT_EQ(lines[0].size(), 4u);
    // Either order of the two corners is accepted; the later check that they differ keeps both
    // from landing on the same point.
    EXPECT_TRUE(lines[0][1].isEqualTo({5, -5}) || lines[0][1].isEqualTo({5, 5}))
        << lines[0][1].x << "," << lines[0][1].y;
    EXPECT_TRUE(lines[0][3].isEqualTo({5, -5}) || lines[0][3].isEqualTo({5, 5}));
    EXPECT_FALSE(lines[0][1].isEqualTo(lines[0][3]));
    EXPECT_EQ(frame->basePoint(), OdGePoint3d(0, 0, 0));
}

// With blending the frame is one fill and no outline, without it one outline in the default
// colour. The fill's colour tells the side of the cursor: an x of -10 is left of the first corner
// and gives the crossing colour, while 10 and 0 give the window colour, so a cursor straight above
// does not count as left.
TEST(RectFrameTest, EnhancedFrameBlendsOnlyWhereTheDeviceCan) {
    struct Case {
        OdGePoint3d cursor;
        bool blending;
        bool filled;
        OdGsColor color;
    };
    const OdGsColor plain;  // the default: by layer
    const Case cases[] = {
        {{10, 5, 0}, true, true, OdGsColor::index(EnhRectFrame::kWindowColorIndex)},
        {{0, 5, 0}, true, true, OdGsColor::index(EnhRectFrame::kWindowColorIndex)},  // straight up
        {{-10, 5, 0}, true, true, OdGsColor::index(EnhRectFrame::kCrossingColorIndex)},
        {{-10, 5, 0}, false, false, plain},
    };
    for (const Case& c : cases) {
        TrackerTestView scene;
        // The property is set before the frame is added and drawn, so that the drawing already
        // finds it.
        if (c.blending)
            scene.device->properties()->putAt(L"BlendingMode",
                                              OdRxVariantValue::createObject(OdVariant(int32_t(1))).get());
        OdSmartPtr<EnhRectFrame> frame = OdRxObjectImpl<EnhRectFrame>::createObject(OdGePoint3d::kOrigin);
        frame->addDrawables(scene.view);
        frame->setValue(c.cursor);
        const auto list = frame->model()->displayList(frame.get(), 0, scene.view.get());
        EXPECT_EQ(list->fills().size(), c.filled ? 1u : 0u);
        EXPECT_EQ(polylinesOf(*list).size(), c.filled ? 0u : 1u);
        // Stops here when there are no traits, since back() on an empty list is undefined.
        ASSERT_FALSE(list->traits().empty());
        EXPECT_EQ(list->traits().back().color, c.color);
        EXPECT_EQ(list->traits().back().alpha, c.blending ? EnhRectFrame::kAlpha : -1);
        frame->removeDrawables(scene.view);
    }
}

// The frame's own model is an overlay: made direct, drawn flat and left out when the view
// zooms to what it shows.
TEST(RectFrameTest, OwnModelIsADirectOverlayOutsideTheViewExtents) {
    TrackerTestView scene;
    // A separate ordinary model stands for the drawing; what it holds does count for the extents
    // and gives the reference width.
    OdGsModelPtr drawing = scene.device->createModel();
    OdSmartPtr<RectFrame> line = OdRxObjectImpl<RectFrame>::createObject(OdGePoint3d(0, 0, 0));
    line->setValue(OdGePoint3d(10, 10, 0));
    scene.view->add(line.get(), drawing.get());
    ASSERT_TRUE(scene.view->zoomExtents());
    const double width = scene.view->fieldWidth();

    // Counted in, this frame would stretch the extents from -500 to 800 in x and move the centre
    // to 150. The target staying at 5, the middle of 0 to 10, shows that it was left out.
    OdSmartPtr<RectFrame> frame = OdRxObjectImpl<RectFrame>::createObject(OdGePoint3d(-500, -500, 0));
    frame->addDrawables(scene.view);
    frame->setValue(OdGePoint3d(800, 900, 0));
    ASSERT_TRUE(frame->model());
    EXPECT_EQ(frame->model()->renderType(), OdGsModel::kDirect);
    EXPECT_EQ(frame->model()->renderModeOverride(), OdGsView::k2DOptimized);
    ASSERT_TRUE(scene.view->zoomExtents());
    EXPECT_DOUBLE_EQ(scene.view->fieldWidth(), width);
    EXPECT_DOUBLE_EQ(scene.view->target().x, 5);
}

// Makes the protected cornersIn callable from a test and takes over the constructors, so that
// createObject works as for the base class.
struct FrameCorners : RectFrame {
    using RectFrame::cornersIn;
    using RectFrame::RectFrame;
};

// In a view that looks obliquely with both clipping planes on, the frame's corners move along
// the view direction onto the plane midway between them: the screen shows them where the cursor
// put them and the clipping leaves the frame whole. With a plane off they stay as given.
TEST(RectFrameTest, FrameLiesMidwayBetweenTheClippingPlanes) {
    struct Case {
        OdGeVector3d towardsCamera, up;
        bool front, back;
    };
    const Case cases[] = {
        {{1, -1, 1}, {0, 0, 1}, true, true},
        {{0, -1, 0.2}, {0, 0, 1}, true, true},
        {{-2, 3, 5}, {1, 1, 0}, true, true},
        {{1, -1, 1}, {0, 0, 1}, true, false},
        {{1, -1, 1}, {0, 0, 1}, false, true},
    };
    // The plane midway lies at (300 + 340) / 2 = 320 from the camera, which is also the camera's
    // distance from the target, so moved corners end up in the plane through the origin.
    const double front = 300, back = 340;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.towardsCamera.x << "," << c.towardsCamera.y << "," << c.towardsCamera.z
                                        << " front " << c.front << " back " << c.back);
        TrackerTestView scene;
        // On a black background any pixel other than zero is ink, which the count further down
        // relies on.
        scene.device->setBackgroundColor(ODRGB(0, 0, 0));
        const OdGePoint3d camera = OdGePoint3d::kOrigin + c.towardsCamera.normal() * 320;
        scene.view->setView(camera, OdGePoint3d::kOrigin, c.up, 100, 100);
        scene.view->setFrontClip(front);
        scene.view->setBackClip(back);
        scene.view->enableFrontClip(c.front);
        scene.view->enableBackClip(c.back);
        // both corners 60 units before the target, nearer the camera than the front plane
        const OdGeVector3d n = c.towardsCamera.normal(), u = odgeArbitraryXAxis(n), v = n.crossProduct(u);
        // Both points lie 320 - 60 = 260 from the camera, in front of the near plane at 300. They
        // differ only along u and v, which are perpendicular to the view direction.
        const OdGePoint3d first = OdGePoint3d::kOrigin + n * 60 - u * 20 - v * 20;
        const OdGePoint3d cursor = OdGePoint3d::kOrigin + n * 60 + u * 20 + v * 20;
        OdSmartPtr<FrameCorners> frame = OdRxObjectImpl<FrameCorners>::createObject(first);
        frame->addDrawables(scene.view);
        frame->setValue(cursor);
        const auto corners = frame->cornersIn(scene.view);
        const OdGeMatrix3d toEye = scene.view->viewingMatrix();
        const OdGeVector3d looking = -c.towardsCamera.normal();
        for (const OdGePoint3d& corner : corners) {
            const double distance = (corner - camera).dotProduct(looking);
            // Only with both planes on is there a middle to move to; with one off the distance
            // remains 260.
            EXPECT_NEAR(distance, c.front && c.back ? (front + back) / 2 : 260, 1e-9);
        }
        // Equal x and y in eye coordinates mean that a corner moved along the view direction
        // alone. Corners 0 and 2 are compared because those are the two that were given.
        EXPECT_NEAR((toEye * corners[0]).x, (toEye * first).x, 1e-9);
        EXPECT_NEAR((toEye * corners[0]).y, (toEye * first).y, 1e-9);
        EXPECT_NEAR((toEye * corners[2]).x, (toEye * cursor).x, 1e-9);
        EXPECT_NEAR((toEye * corners[2]).y, (toEye * cursor).y, 1e-9);

        // and the device draws it
        scene.device->update();
        const OdGiRasterImagePtr image = OdGsBitmapDevice::cast(scene.device.get())->rasterImage();
        ASSERT_TRUE(image);
        // A side of 80 pixels makes an outline of about 320, hence the threshold of 300. With only
        // the front plane on, the frame stays at 260 and is cut away; with only the back plane on,
        // 260 is nearer than 340 and it shows.
        int ink = 0;
        for (unsigned y = 0; y < image->pixelHeight(); ++y)
            for (unsigned x = 0; x < image->pixelWidth(); ++x) ink += image->pixel(x, y) != 0;
        // 40 units a side at 2 pixels a unit; gone when the front plane cuts it
        if (c.front)
            EXPECT_EQ(ink > 300, c.back);
        else
            EXPECT_GT(ink, 300);
        frame->removeDrawables(scene.view);
    }
}

}  // namespace
