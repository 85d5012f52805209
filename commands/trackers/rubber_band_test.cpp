#include "commands/trackers/rubber_band.h"

#include <gtest/gtest.h>

#include "commands/trackers/tracker_test_support.h"

namespace {

// Dash lengths in pixels of a band from the origin along x, cursor `pixels` away.
std::vector<double> dashPixels(double pixels, double fieldWidth = 100.0) {
    TrackerTestView scene(fieldWidth);
    const double perUnit = 200.0 / fieldWidth;
    OdSmartPtr<RubberBand> band = OdRxObjectImpl<RubberBand>::createObject(OdGePoint3d::kOrigin);
    band->setValue(OdGePoint3d(pixels / perUnit, 0, 0));
    std::vector<double> out;
    for (const auto& line : polylinesOf(*scene.draw(band.get()))) {
        EXPECT_EQ(line.size(), 2u);
        out.push_back((line[1].x - line[0].x) * perUnit);
    }
    return out;
}

TEST(RubberBandTest, DashTableInScreenPixels) {
    struct Case {
        double pixels;
        std::vector<double> dashes;
    };
    const Case cases[] = {
        {0, {0}},        // cursor on the base point: one degenerate segment
        {12, {12}},      // shorter than a dash: one segment ending at the cursor
        {20, {20}},      //
        {30, {20}},      // exactly one period: ends with the blank gap
        {45, {20, 15}},  // last dash cut at the cursor
        {60, {20, 20}},  // two periods
        {75, {20, 20, 15}},
    };
    for (const Case& c : cases) {
        const std::vector<double> dashes = dashPixels(c.pixels);
        ASSERT_EQ(dashes.size(), c.dashes.size()) << c.pixels;
        for (std::size_t i = 0; i < dashes.size(); ++i) EXPECT_NEAR(dashes[i], c.dashes[i], 1e-9) << c.pixels;
    }
}

TEST(RubberBandTest, ZoomChangesTheDashCountNotTheirScreenLength) {
    // the same world length seen at two scales
    TrackerTestView near(50.0), far(200.0);
    OdSmartPtr<RubberBand> band = OdRxObjectImpl<RubberBand>::createObject(OdGePoint3d(1, 1, 0));
    band->setValue(OdGePoint3d(1, 31, 0));                      // 30 units up
    EXPECT_EQ(polylinesOf(*near.draw(band.get())).size(), 4u);  // 120 px
    EXPECT_EQ(polylinesOf(*far.draw(band.get())).size(), 1u);   // 30 px
    const auto first = polylinesOf(*near.draw(band.get()))[0];
    EXPECT_NEAR(first[0].y, 1, 1e-12);
    EXPECT_NEAR(first[1].y, 1 + 20 / 4.0, 1e-12);
}

TEST(RubberBandTest, ColourModelAndLifecycle) {
    TrackerTestView scene;
    OdEdPointTrackerPtr tracker = RubberBand::create(OdGePoint3d(5, 5, 0));
    auto* band = static_cast<RubberBand*>(tracker.get());
    EXPECT_EQ(band->basePoint(), OdGePoint3d(5, 5, 0));
    EXPECT_EQ(tracker->addDrawables(scene.view), 1);
    // a model of its own, made by the device, drawn direct
    ASSERT_NE(band->model(), nullptr);
    EXPECT_EQ(band->model()->renderType(), OdGsModel::kDirect);
    ASSERT_EQ(scene.view->contents().size(), 1u);
    EXPECT_EQ(scene.view->contents()[0].drawable.get(), static_cast<OdGiDrawable*>(band));

    const auto before = band->model()->changeCount();
    tracker->setValue(OdGePoint3d(50, 5, 0));
    EXPECT_GT(band->model()->changeCount(), before);  // the next update draws it again
    const auto list = band->model()->displayList(band, 0, scene.view.get());
    ASSERT_FALSE(list->traits().empty());
    EXPECT_EQ(list->traits().back().color, OdGsColor::index(RubberBand::kColorIndex));

    OdGsModel* model = band->model();
    tracker->removeDrawables(scene.view);
    EXPECT_TRUE(scene.view->contents().empty());
    tracker->addDrawables(scene.view);
    EXPECT_EQ(band->model(), model);  // kept for the tracker's life
    tracker->removeDrawables(scene.view);
}

}  // namespace
