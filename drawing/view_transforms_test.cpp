#include "drawing/view_transforms.h"

#include <gtest/gtest.h>

#include "drawing/drawing_test_support.h"
#include "platform/drawingsdk/db/db_symbol_tables.h"
#include "platform/drawingsdk/db/db_viewport.h"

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

class ViewUcsPlaneTest : public drawing_test::HostTest {};

// A view that shows a floating viewport whose user coordinate system is tilted and raised:
// device points land on that plane, straight below the points of the flat conversion; a view
// of no viewport leaves the plane it is given.
TEST_F(ViewUcsPlaneTest, PointsLandOnTheViewportsRaisedUserPlane) {
    CCadData data;
    Open(data, MakeDrawing("ucs.dxf", R"(
doc = ezdxf.new('R2010')
viewport = doc.layouts.get('Layout1').add_viewport(center=(100, 100), size=(100, 100), view_center_point=(0, 0),
                                                   view_height=100)
viewport.dxf.ucs_origin = (0, 0, 5)
viewport.dxf.ucs_x_axis = (1, 0, 0)
viewport.dxf.ucs_y_axis = (0, 0.6, 0.8)
viewport.dxf.elevation = 2
doc.saveas(sys.argv[1])
)"));
    OdDbDatabasePtr db = data.GetDatabase();
    OdDbObjectId viewportId;
    OdSmartPtr<OdDbBlockTableRecord> sheet = OdDbBlockTableRecord::cast(db->getPaperSpaceId().safeOpenObject().get());
    for (const OdDbObjectId& id : sheet->entityIds())
        if (OdSmartPtr<OdDbViewport> viewport = OdDbViewport::cast(id.openObject().get())) viewportId = id;
    ASSERT_FALSE(viewportId.isNull());

    OdStaticRxObject<OdGsView> view;
    view.setViewport(OdGsDCRect(0, 320, 0, 240));
    view.setView(OdGePoint3d(10, 20, 30), OdGePoint3d(10, 20, 0), OdGeVector3d::kYAxis, 64, 48);
    OdGePlane plane(OdGePoint3d(1, 2, 3), OdGeVector3d::kXAxis);
    EXPECT_TRUE(GetViewUcsPlane(view, plane));
    EXPECT_TRUE(plane.pointOnPlane().isEqualTo(OdGePoint3d(1, 2, 3)));
    EXPECT_TRUE(plane.normal().isEqualTo(OdGeVector3d::kXAxis));
    const OdGePoint3d flat = ScreenToWorld(view, 40, 200);
    EXPECT_NEAR(flat.z, 0.0, 1e-9);

    view.setClientViewInfo({viewportId});
    EXPECT_TRUE(GetViewUcsPlane(view, plane));
    const OdGeVector3d normal(0, -0.8, 0.6);
    EXPECT_TRUE(plane.normal().isEqualTo(normal));
    EXPECT_TRUE(plane.isOn(OdGePoint3d(0, 0, 5) + normal * 2));
    for (const auto& [x, y] : {std::pair{40, 200}, {160, 120}, {300, 10}}) {
        const OdGePoint3d onPlane = ScreenToWorld(view, x, y);
        EXPECT_TRUE(plane.isOn(onPlane, OdGeTol(1e-9, 1e-9))) << onPlane.x << " " << onPlane.y << " " << onPlane.z;
        view.setClientViewInfo({});
        const OdGePoint3d below = ScreenToWorld(view, x, y);
        view.setClientViewInfo({viewportId});
        EXPECT_NEAR(onPlane.x, below.x, 1e-9);
        EXPECT_NEAR(onPlane.y, below.y, 1e-9);
    }
}

}  // namespace
