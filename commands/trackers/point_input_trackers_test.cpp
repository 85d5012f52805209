/*
 * Checks the two adapters that turn cursor points into distances and angles. Tables of cases call
 * the static measuring functions directly, with a coordinate system and a view where needed; the
 * other checks build a tracker through create() and feed it points, and a recording real-value
 * tracker keeps what arrives. In each such check the recorder is declared before the tracker,
 * because the tracker holds only a plain pointer to it.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <numbers>

#include "commands/trackers/point_to_dist_tracker.h"
#include "commands/trackers/point_to_orient_tracker.h"
#include "commands/trackers/tracker_test_support.h"
#include "platform/drawingsdk/db/db_host_app_services.h"
#include "testing/run_command.h"
#include "testing/temp_environment.h"

namespace {

constexpr double kPi = std::numbers::pi;

// Remembers what the adapter hands on.
class RecordingRealTrackerBase : public OdEdRealTracker {
public:
    void setValue(double value) override { values.push_back(value); }
    // Returns 7 so that a check can tell this count, passed on by the adapter, from the 0 it gives
    // without a target.
    int addDrawables(OdGsView* view) override {
        added = view;
        return 7;
    }
    void removeDrawables(OdGsView* view) override { removed = view; }
    std::vector<double> values;
    OdGsView* added = nullptr;
    OdGsView* removed = nullptr;
};
using RecordingRealTracker = OdStaticRxObject<RecordingRealTrackerBase>;

TEST(PointToDistTrackerTest, DistanceOptions) {
    OdUnitsFormatterPtr world = OdRxObjectImpl<OdUnitsFormatter>::createObject();
    // a tilted view: looking along -y, with z up on the screen
    TrackerTestView side;
    // The direction towards the viewer is position minus target, here (0, -1, 0), so the view is
    // not parallel to z and heights can be read from it.
    side.view->setView(OdGePoint3d(0, -10, 0), OdGePoint3d::kOrigin, OdGeVector3d::kZAxis, 100, 100);
    TrackerTestView plan;
    const OdGePoint3d base(1, 1, 1);
    struct Case {
        const char* what;
        OdGePoint3d cursor;
        int options;
        const OdUnitsFormatter* ucs;
        const OdGsView* view;
        double expected;
    };
    // Offsets from the base are chosen for whole lengths: (3, 4, 0) gives 5 and (3, 4, 12) gives
    // 13. The last case has no coordinate system, so the sign is left out and the plain 5 remains.
    const Case cases[] = {
        {"plain", {4, 5, 1}, 0, world.get(), nullptr, 5},
        {"plain in 3d", {4, 5, 13}, 0, world.get(), nullptr, 13},
        {"no height", {4, 5, 13}, PointToDistTracker::kNoHeight, world.get(), nullptr, 5},
        {"ray height in a plan view falls back",
         {4, 5, 1},
         PointToDistTracker::kRayHeight,
         world.get(),
         plan.view.get(),
         5},
        // the cursor's ray along y through (4, *, 3) meets the plane y = 1 at height 2 over the base
        {"ray height", {4, 7, 3}, PointToDistTracker::kRayHeight, world.get(), side.view.get(), 2},
        {"ray height below, unsigned", {4, 7, -2}, PointToDistTracker::kRayHeight, world.get(), side.view.get(), 3},
        {"ray height below, signed",
         {4, 7, -2},
         PointToDistTracker::kRayHeight | PointToDistTracker::kSigned,
         world.get(),
         side.view.get(),
         -3},
        // the plan view looks down z, so (x+y)·D = 0 counts as not negative
        {"signed towards +x+y", {4, 5, 1}, PointToDistTracker::kSigned, world.get(), plan.view.get(), -5},
        {"signed towards -x-y", {-2, -3, 1}, PointToDistTracker::kSigned, world.get(), plan.view.get(), 5},
        {"signed without a drawing", {4, 5, 1}, PointToDistTracker::kSigned, nullptr, plan.view.get(), 5},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(PointToDistTracker::distance(base, c.cursor, c.options, c.ucs, c.view), c.expected, 1e-9) << c.what;
}

// Before any view was given, the tracker looks along the drawing's active viewport: here one that
// looks along +y, with no view made for it, so its stored direction counts.
TEST(PointToDistTrackerTest, WithoutAViewItLooksAlongTheActiveViewport) {
    velmora::testing::TempEnvironment env;
    const std::string file = (env.tempDir() / "side.dxf").string();
    // The temporary stream is destroyed at the end of this statement, which flushes and closes the
    // script before Python runs it.
    std::ofstream(env.tempDir() / "side.py") << R"(
import ezdxf, sys
doc = ezdxf.new('R2010')
doc.viewports.get('*Active')[0].dxf.direction = (0, -1, 0)
doc.saveas(sys.argv[1])
)";
    velmora::testing::RunCommand({"/usr/bin/python3", (env.tempDir() / "side.py").string(), file});
    OdStaticRxObject<OdDbHostAppServices2> host;
    OdDbDatabasePtr db = host.createDatabase(false);
    db->readFile(OdString::fromUtf8(file));
    OdUnitsFormatterPtr world = OdRxObjectImpl<OdUnitsFormatter>::createObject();
    RecordingRealTracker target;
    OdEdPointTrackerPtr tracker =
        PointToDistTracker::create({1, 1, 1}, &target, PointToDistTracker::kRayHeight, world.get(), db.get());
    // The offset is (3, 6, 2), of length 7. Had the direction fallen back to the z axis, that 7
    // would arrive; the stored (0, -1, 0) carries the ray to (4, 1, 3), 2 above the base.
    tracker->setValue({4, 7, 3});
    ASSERT_EQ(target.values.size(), 1u);
    EXPECT_NEAR(target.values[0], 2, 1e-9) << "the height over the base point along the viewport's line of sight";
}

TEST(PointToDistTrackerTest, HandsDistancesToTheRealTracker) {
    TrackerTestView scene;
    RecordingRealTracker target;
    OdEdPointTrackerPtr tracker = PointToDistTracker::create(OdGePoint3d::kOrigin, &target, 0, nullptr);
    EXPECT_EQ(tracker->addDrawables(scene.view), 7);
    EXPECT_EQ(target.added, scene.view.get());
    // With no options the plain length counts even without a coordinate system, and each point
    // gives one value, in order.
    tracker->setValue({3, 4, 0});
    tracker->setValue({0, 2, 0});
    EXPECT_EQ(target.values, (std::vector<double>{5, 2}));
    tracker->removeDrawables(scene.view);
    EXPECT_EQ(target.removed, scene.view.get());
}

TEST(DbPointToOrientTrackerTest, AnglesFromTheBaseAngle) {
    OdUnitsFormatterPtr turned = OdRxObjectImpl<OdUnitsFormatter>::createObject();
    // A quarter turn with a far origin: base and cursor become (1, 99) and (5, 99), so the origin
    // drops out and the angle between them is 0.
    turned->setUcs(OdGePoint3d(100, 0, 0), OdGeVector3d(0, 1, 0), OdGeVector3d(-1, 0, 0));
    const OdGePoint3d base(1, 1, 0);
    struct Case {
        OdGePoint3d cursor;
        const OdUnitsFormatter* ucs;
        double baseAngle, expected;
    };
    // Offset (-1, -1) has the raw angle -3π/4 and is expected as 5π/4, while the angle 0 less a
    // base angle of π/2 stays negative.
    const Case cases[] = {
        {{1, 5, 0}, nullptr, 0, kPi / 2},        {{1, 5, 0}, nullptr, kPi / 2, 0},
        {{5, 1, 0}, nullptr, kPi / 2, -kPi / 2},                                    // not wrapped
        {{0, 0, 0}, nullptr, 0, 5 * kPi / 4},    {{1, 5, 7}, nullptr, 0, kPi / 2},  // heights do not count
        {{1, 5, 0}, turned.get(), 0, 0},  // the user's x axis is the world's y axis
    };
    for (const Case& c : cases)
        EXPECT_NEAR(DbPointToOrientTracker::angle(base, c.cursor, c.ucs, c.baseAngle), c.expected, 1e-12);

    RecordingRealTracker target;
    OdEdPointTrackerPtr tracker = DbPointToOrientTracker::create(base, &target, nullptr, 0);
    tracker->setValue({1, 5, 0});
    ASSERT_EQ(target.values.size(), 1u);
    EXPECT_NEAR(target.values[0], kPi / 2, 1e-12);
}

}  // namespace
