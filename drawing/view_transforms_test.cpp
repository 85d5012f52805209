#include "drawing/view_transforms.h"

#include <gtest/gtest.h>

namespace {

// Device points (y down) go to the world on the view's plane and back, whatever the camera's
// turn; the centre of the viewport is the target.
TEST(ViewTransformsTest, DevicePointsGoToTheWorldAndBack) {
    OdStaticRxObject<OdGsView> view;
    view.setViewport(OdGsDCRect(0, 320, 0, 240));
    const OdGePoint3d target(50, 20, 3);
    for (const OdGeVector3d& up : {OdGeVector3d(0, 1, 0), OdGeVector3d(1, 1, 0), OdGeVector3d(-1, 0, 0)}) {
        view.setView(target + OdGeVector3d(0, 0, 10), target, up, 64, 48);
        const OdGePoint3d centre = ScreenToWorld(view, 160, 120);
        EXPECT_TRUE(centre.isEqualTo(target)) << centre.x << " " << centre.y << " " << centre.z;
        for (const auto& [x, y] : {std::pair{0, 0}, {319, 17}, {5, 239}, {200, 100}}) {
            const OdGePoint3d world = ScreenToWorld(view, x, y);
            EXPECT_NEAR(world.z, target.z, 1e-9);
            const OdGePoint2d device = WorldToScreen(view, world);
            EXPECT_NEAR(device.x, x, 1e-9);
            EXPECT_NEAR(device.y, y, 1e-9);
        }
    }
    // A plain view: right and down on the screen are +x and -y in the world, 5 pixels a unit.
    view.setView(target + OdGeVector3d(0, 0, 10), target, OdGeVector3d(0, 1, 0), 64, 48);
    EXPECT_TRUE(ScreenToWorld(view, 165, 125).isEqualTo(target + OdGeVector3d(1, -1, 0)));
}

// An isometric view: device points go to the plane across the view direction through the
// target and back.
TEST(ViewTransformsTest, IsometricViewPointsLieOnThePlaneThroughTheTarget) {
    OdStaticRxObject<OdGsView> view;
    view.setViewport(OdGsDCRect(0, 320, 0, 240));
    const OdGePoint3d target(50, 20, 3);
    const OdGeVector3d direction(-1, -1, 1);
    view.setView(target + direction * 10, target, OdGeVector3d::kZAxis, 64, 48);
    EXPECT_TRUE(ScreenToWorld(view, 160, 120).isEqualTo(target));
    for (const auto& [x, y] : {std::pair{0, 0}, {319, 17}, {5, 239}}) {
        const OdGePoint3d world = ScreenToWorld(view, x, y);
        EXPECT_NEAR((world - target).dotProduct(direction), 0.0, 1e-9);
        const OdGePoint2d device = WorldToScreen(view, world);
        EXPECT_NEAR(device.x, x, 1e-9);
        EXPECT_NEAR(device.y, y, 1e-9);
    }
    // the world's z points up the screen
    EXPECT_LT(WorldToScreen(view, target + OdGeVector3d(0, 0, 1)).y, 120.0);
}

}  // namespace
