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
    EXPECT_EQ(lines[0], (std::vector<OdGePoint2d>{{0, 0}, {0, 5}, {10, 5}, {10, 0}}));
    EXPECT_TRUE(scene.draw(frame.get())->primitives()[0].closed);

    // a view turned by 45°: a diagonal along world x spans a square standing on its corner
    frame->setValue(OdGePoint3d(10, 0, 0));
    scene.view->setView(OdGePoint3d(0, 0, 1), OdGePoint3d::kOrigin, OdGeVector3d(-1, 1, 0), 100, 100);
    lines = polylinesOf(*scene.draw(frame.get()));
    ASSERT_EQ(lines.size(), 1u);
    ASSERT_EQ(lines[0].size(), 4u);
    EXPECT_TRUE(lines[0][1].isEqualTo({5, -5}) || lines[0][1].isEqualTo({5, 5}))
        << lines[0][1].x << "," << lines[0][1].y;
    EXPECT_TRUE(lines[0][3].isEqualTo({5, -5}) || lines[0][3].isEqualTo({5, 5}));
    EXPECT_FALSE(lines[0][1].isEqualTo(lines[0][3]));
    EXPECT_EQ(frame->basePoint(), OdGePoint3d(0, 0, 0));
}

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
        if (c.blending)
            scene.device->properties()->putAt(L"BlendingMode",
                                              OdRxVariantValue::createObject(OdVariant(int32_t(1))).get());
        OdSmartPtr<EnhRectFrame> frame = OdRxObjectImpl<EnhRectFrame>::createObject(OdGePoint3d::kOrigin);
        frame->addDrawables(scene.view);
        frame->setValue(c.cursor);
        const auto list = frame->model()->displayList(frame.get(), 0, scene.view.get());
        EXPECT_EQ(list->fills().size(), c.filled ? 1u : 0u);
        EXPECT_EQ(polylinesOf(*list).size(), c.filled ? 0u : 1u);
        ASSERT_FALSE(list->traits().empty());
        EXPECT_EQ(list->traits().back().color, c.color);
        EXPECT_EQ(list->traits().back().alpha, c.blending ? EnhRectFrame::kAlpha : -1);
        frame->removeDrawables(scene.view);
    }
}

}  // namespace
