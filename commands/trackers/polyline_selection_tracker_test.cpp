/*
 * Draws fence and polygon trackers into a test view and compares the resulting polylines with
 * expected ones. The trackers hold a pointer to a local vector, so each test declares the vector
 * before them.
 */
#include "commands/trackers/polyline_selection_tracker.h"

#include <gtest/gtest.h>

#include "commands/trackers/tracker_test_support.h"

namespace {

using Lines = std::vector<std::vector<OdGePoint2d>>;

TEST(SelectionTrackerTest, FenceAndPolygonFollowTheCallersPoints) {
    const OdGePoint2d cursor{9, 9};
    struct Case {
        std::vector<OdGePoint3d> picked;
        Lines fence, polygon;
    };
    // The rows cover the limits: no points draw nothing, even with a cursor set; one point gives
    // the same single segment for both; with two the polygon adds a side from the cursor to the
    // first point.
    const Case cases[] = {
        {{}, {}, {}},
        {{{1, 1, 0}}, {{{1, 1}, cursor}}, {{{1, 1}, cursor}}},
        {{{1, 1, 0}, {5, 1, 0}},
         {{{1, 1}, {5, 1}}, {{5, 1}, cursor}},
         {{{1, 1}, {5, 1}}, {{5, 1}, cursor}, {cursor, {1, 1}}}},
    };
    TrackerTestView scene;
    for (const Case& c : cases) {
        std::vector<OdGePoint3d> points = c.picked;
        OdSmartPtr<PolylineSelectionTracker> fence = OdRxObjectImpl<PolylineSelectionTracker>::createObject(&points);
        OdSmartPtr<PolygonSelectionTracker> polygon = OdRxObjectImpl<PolygonSelectionTracker>::createObject(&points);
        fence->setValue({cursor.x, cursor.y, 0});
        polygon->setValue({cursor.x, cursor.y, 0});
        EXPECT_EQ(polylinesOf(*scene.draw(fence.get())), c.fence);
        EXPECT_EQ(polylinesOf(*scene.draw(polygon.get())), c.polygon);
        EXPECT_EQ(fence->basePoint(), points.empty() ? OdGePoint3d::kOrigin : points.front());
    }
}

TEST(SelectionTrackerTest, PointsAddedLaterShowAtTheNextDrawing) {
    TrackerTestView scene;
    std::vector<OdGePoint3d> points;
    OdSmartPtr<PolylineSelectionTracker> fence = OdRxObjectImpl<PolylineSelectionTracker>::createObject(&points);
    fence->setValue({3, 3, 0});
    EXPECT_TRUE(polylinesOf(*scene.draw(fence.get())).empty());
    // Nothing tells the tracker of the new point; the drawing reads the vector afresh.
    points.push_back({0, 0, 0});
    EXPECT_EQ(polylinesOf(*scene.draw(fence.get())), (Lines{{{0, 0}, {3, 3}}}));
}

}  // namespace
