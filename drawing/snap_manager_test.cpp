#include "drawing/snap_manager.h"

#include <gtest/gtest.h>

#include <cmath>

#include "drawing/drawing_test_support.h"
#include "platform/drawingsdk/db/db_block_reference.h"
#include "platform/drawingsdk/db/db_circle.h"
#include "platform/drawingsdk/db/db_line.h"
#include "platform/drawingsdk/db/db_symbol_tables.h"
#include "platform/drawingsdk/gs/gi_context_db.h"
#include "platform/drawingsdk/gs/gs_layout_helper.h"

namespace {

// A drawing in memory shown in a 200 × 200 pixel plan view of 100 × 100 units around the
// origin: 2 pixels a unit, so the default aperture of 10 pixels is 5 units.
class SnapManagerTest : public drawing_test::HostTest {
protected:
    void SetUp() override {
        HostTest::SetUp();
        db = g_OdaMgr.createDatabase(true, OdDb::kEnglish);
        space = OdDbBlockTableRecord::cast(db->getModelSpaceId().openObject(OdDb::kForWrite).get());
    }
    void TearDown() override {
        manager.release();
        layout.release();
        space.release();
        db.release();
        HostTest::TearDown();
    }

    OdDbObjectId Add(OdDbBlockTableRecord& block, OdDbEntity* entity) { return block.appendOdDbEntity(entity); }
    OdDbObjectId Line(OdDbBlockTableRecord& block, OdGePoint3d from, OdGePoint3d to) {
        OdDbLinePtr line = OdDbLine::createObject();
        line->setStartPoint(from);
        line->setEndPoint(to);
        return Add(block, line.get());
    }
    OdDbObjectId Circle(OdDbBlockTableRecord& block, OdGePoint3d center, double radius) {
        OdDbCirclePtr circle = OdDbCircle::createObject();
        circle->setCenter(center);
        circle->setRadius(radius);
        return Add(block, circle.get());
    }
    OdDbBlockTableRecordPtr Block(const wchar_t* name) {
        OdDbBlockTablePtr table = OdDbBlockTable::cast(db->getBlockTableId().openObject(OdDb::kForWrite).get());
        OdDbBlockTableRecordPtr record = OdDbBlockTableRecord::createObject();
        record->setName(name);
        table->add(record.get());
        return record;
    }
    void Insert(OdDbBlockTableRecord& into, const OdDbBlockTableRecord& block, OdGePoint3d at, double scale,
                double rotation) {
        OdDbBlockReferencePtr reference = OdDbBlockReference::createObject();
        reference->setBlockTableRecord(block.objectId());
        reference->setPosition(at);
        reference->setScaleFactors({scale, scale, scale});
        reference->setRotation(rotation);
        Add(into, reference.get());
    }

    // Sets the drawing up in the view and makes the view's snap manager, as the view does.
    OdGsView& Show() {
        context.setDatabase(db.get(), true);
        OdGsDevicePtr device = OdRxObjectImpl<OdGsBitmapDevice>::createObject();
        layout = OdDbGsManager::setupActiveLayoutViews(device, &context);
        layout->onSize(OdGsDCRect(0, 200, 200, 0));
        OdGsView& view = *layout->viewAt(0);
        view.setView(OdGePoint3d(0, 0, 1), OdGePoint3d::kOrigin, OdGeVector3d::kYAxis, 100, 100);
        manager = CSnapManager::CreateForDatabase(db.get());
        return view;
    }
    // The cursor after snapping, and whether the manager asked to be drawn again.
    std::pair<OdGePoint3d, bool> Snap(OdGsView& view, OdGePoint3d cursor) {
        const bool redraw = manager->snap(&view, cursor);
        return {cursor, redraw};
    }

    OdDbDatabasePtr db;
    OdDbBlockTableRecordPtr space;
    OdStaticRxObject<OdGiContextForDbDatabase> context;
    OdGsLayoutHelperPtr layout;
    OdSmartPtr<CSnapManager> manager;
};

TEST_F(SnapManagerTest, ApertureBoundaryAndNothingUnderTheCursor) {
    Line(*space, {-40, 0, 0}, {0, 0, 0});
    OdGsView& view = Show();
    struct Case {
        OdGePoint3d cursor;
        int mode;
        OdGePoint3d snapped;
    };
    const Case cases[] = {
        {{5, 0, 0}, 0, {5, 0, 0}},          // exactly the aperture (10 px) away: refused
        {{4.99, 0, 0}, 1, {0, 0, 0}},       // just inside
        {{0, 3, 0}, 1, {0, 0, 0}},          //
        {{3, 4, 0}, 0, {3, 4, 0}},          // 5 units off diagonally
        {{-30, 0.5, 0}, 0, {-30, 0.5, 0}},  // on the line, but nearest is not a mode of the view
        {{30, 30, 0}, 0, {30, 30, 0}},      // nothing under the pick box
    };
    for (const Case& c : cases) {
        const auto [point, redraw] = Snap(view, c.cursor);
        EXPECT_EQ(manager->snapMode(), c.mode) << c.cursor.x << "," << c.cursor.y;
        EXPECT_TRUE(point.isEqualTo(c.snapped)) << c.cursor.x << "," << c.cursor.y;
    }
    // nothing found and nothing shown before: no redraw
    EXPECT_FALSE(Snap(view, {30, 30, 0}).second);
    EXPECT_TRUE(Snap(view, {0, 1, 0}).second);    // found
    EXPECT_FALSE(Snap(view, {0, 2, 0}).second);   // the same point again
    EXPECT_TRUE(Snap(view, {30, 30, 0}).second);  // lost
}

TEST_F(SnapManagerTest, TiesGoToTheFirstTestedAndAShownPointStaysWhileNoNearerOneTurnsUp) {
    // end points (0,0) and (4,0), mid point (2,0)
    Line(*space, {0, 0, 0}, {4, 0, 0});
    OdGsView& view = Show();
    // from scratch, an end point and the mid point equally near: the end point (mode 1) wins
    EXPECT_TRUE(Snap(view, {3, 0, 0}).first.isEqualTo({4, 0, 0}));
    EXPECT_EQ(manager->snapMode(), 1);
    Snap(view, {30, 30, 0});

    // the mid point shown at 1.2 units; moving to the tie at 1 unit keeps it
    EXPECT_TRUE(Snap(view, {2, 1.2, 0}).first.isEqualTo({2, 0, 0}));
    EXPECT_EQ(manager->snapMode(), 2);
    EXPECT_TRUE(Snap(view, {3, 0, 0}).first.isEqualTo({2, 0, 0}));
    EXPECT_EQ(manager->snapMode(), 2);
    // moving away from it searches afresh
    EXPECT_TRUE(Snap(view, {3.5, 0, 0}).first.isEqualTo({4, 0, 0}));
}

TEST_F(SnapManagerTest, CentreHistoryLoadsSevenAndKeepsTheLastEight) {
    std::vector<OdGePoint3d> centres;
    for (int i = 0; i < 9; ++i) {
        centres.push_back({-40.0 + 10 * i, 20, 0});
        Circle(*space, centres.back(), 1);
    }
    OdGsView& view = Show();
    auto historyCentres = [&] {
        std::vector<double> xs;
        for (const auto& mark : manager->centerHistory()) xs.push_back(mark.point.x);
        return xs;
    };
    EXPECT_EQ(historyCentres(), (std::vector<double>{-40, -30, -20, -10, 0, 10, 20}));

    // hovering a loaded circle again adds nothing, but asks for a redraw
    EXPECT_TRUE(Snap(view, centres[0] + OdGeVector3d(0.5, 0, 0)).second);
    EXPECT_EQ(manager->snapMode(), 3);
    EXPECT_TRUE(Snap(view, centres[0] + OdGeVector3d(0.5, 0, 0)).second);
    EXPECT_EQ(manager->centerHistory().size(), 7u);

    Snap(view, centres[7] + OdGeVector3d(0.5, 0, 0));
    EXPECT_EQ(manager->centerHistory().size(), 8u);
    Snap(view, centres[8] + OdGeVector3d(0.5, 0, 0));  // a ninth centre: the oldest goes
    EXPECT_EQ(historyCentres(), (std::vector<double>{-30, -20, -10, 0, 10, 20, 30, 40}));

    // the cross at a remembered centre is a centre to snap to, with nothing drawn under it
    manager->centerHistory()[0].subent.path[0].openObject(OdDb::kForWrite)->erase();
    const auto [point, redraw] = Snap(view, {-29, 21, 0});
    EXPECT_TRUE(point.isEqualTo({-30, 20, 0}));
    EXPECT_EQ(manager->snapMode(), 3);
}

TEST_F(SnapManagerTest, LoadedCentresComeInTheSpacesOrderAndLeaveErasedEntitiesOut) {
    Line(*space, {0, 0, 0}, {5, 0, 0});
    Circle(*space, {-10, 0, 0}, 1).openObject(OdDb::kForWrite)->erase();
    for (int i = 0; i < 8; ++i) {
        Line(*space, {0, 1.0 * i, 0}, {5, 1.0 * i, 0});
        Circle(*space, {10.0 * i, 0, 0}, 1);
    }
    Show();
    std::vector<double> xs;
    for (const auto& mark : manager->centerHistory()) xs.push_back(mark.point.x);
    EXPECT_EQ(xs, (std::vector<double>{0, 10, 20, 30, 40, 50, 60}));
}

TEST_F(SnapManagerTest, NestedBlocksArePlacedThroughEveryTransform) {
    OdDbBlockTableRecordPtr inner = Block(L"inner");
    Circle(*inner, {1, 0, 0}, 0.5);
    OdDbBlockTableRecordPtr outer = Block(L"outer");
    Insert(*outer, *inner, {2, 0, 0}, 2, 0);
    Insert(*space, *outer, {10, 10, 0}, 1, OdaPI / 2);
    // inner (1,0) → outer (4,0) → world (10,14), radius 1
    const OdGePoint3d centre(10, 14, 0);
    OdGsView& view = Show();
    ASSERT_EQ(manager->centerHistory().size(), 1u);
    EXPECT_TRUE(manager->centerHistory()[0].point.isEqualTo(centre));

    const auto [point, redraw] = Snap(view, centre + OdGeVector3d(0.3, 0.2, 0));
    EXPECT_EQ(manager->snapMode(), 3);
    EXPECT_TRUE(point.isEqualTo(centre));
    ASSERT_FALSE(manager->pickedEntities().empty());
    EXPECT_EQ(manager->pickedEntities()[0].subent.path.size(), 3u);  // the circle and both references
    // the quadrant at the top, in world coordinates
    EXPECT_TRUE(Snap(view, centre + OdGeVector3d(0.2, 1.1, 0)).first.isEqualTo(centre + OdGeVector3d(0, 1, 0)));
    EXPECT_EQ(manager->snapMode(), 5);
}

// Strokes of the list with the colour they are drawn in, in pixels (y up) about the centre of
// the pixel of a point, where marks are drawn.
struct Stroke {
    OdGsColor color;
    std::vector<OdGePoint2d> pixels;
};

std::vector<Stroke> StrokesAbout(const OdGsDisplayList& list, const OdGsView& view, const OdGePoint3d& at) {
    const OdAffine2d toDevice = view.worldToDevice2d();
    OdTextPoint origin = toDevice.apply({at.x, at.y});
    origin = {std::floor(origin.x) + 0.5, std::floor(origin.y) + 0.5};
    std::vector<Stroke> out;
    for (const OdGsPrimitive& p : list.primitives()) {
        if (p.kind != OdGsPrimitiveKind::kPolyline) continue;
        Stroke stroke{list.traits()[p.traits].color, {}};
        for (std::uint32_t i = 0; i < p.count; ++i) {
            const OdGePoint2d& w = list.points()[p.first + i];
            const OdTextPoint d = toDevice.apply({w.x, w.y});
            stroke.pixels.push_back({std::round(d.x - origin.x), std::round(origin.y - d.y)});
        }
        out.push_back(stroke);
    }
    return out;
}

TEST_F(SnapManagerTest, MarkerGeometryAndColours) {
    Line(*space, {0, 0, 0}, {20, 0, 0});
    Circle(*space, {-20, -20, 0}, 3);
    OdGsView& view = Show();
    OdGsModelPtr direct = layout->createModel();
    direct->setRenderType(OdGsModel::kDirect);
    const OdGsColor green = OdGsColor::rgb(0x019801), white = OdGsColor::index(7);

    // before any snap: only the cross at the loaded centre, arms of 5 pixels, colour 7
    auto strokes = StrokesAbout(*direct->displayList(manager.get(), 0, &view), view, {-20, -20, 0});
    ASSERT_EQ(strokes.size(), 2u);
    EXPECT_EQ(strokes[0].color, white);
    EXPECT_EQ(strokes[0].pixels, (std::vector<OdGePoint2d>{{0, 5}, {0, -5}}));
    EXPECT_EQ(strokes[1].pixels, (std::vector<OdGePoint2d>{{5, 0}, {-5, 0}}));

    Snap(view, {0.5, 0.5, 0});  // end point: two squares
    strokes = StrokesAbout(*direct->displayList(manager.get(), 0, &view), view, {0, 0, 0});
    ASSERT_EQ(strokes.size(), 4u);
    EXPECT_EQ(strokes[0].color, green);
    EXPECT_EQ(strokes[0].pixels, (std::vector<OdGePoint2d>{{5, 5}, {-5, 5}, {-5, -5}, {5, -5}}));
    EXPECT_EQ(strokes[1].pixels, (std::vector<OdGePoint2d>{{6, 6}, {-6, 6}, {-6, -6}, {6, -6}}));

    Snap(view, {10.5, 0.5, 0});  // mid point: two triangles
    strokes = StrokesAbout(*direct->displayList(manager.get(), 0, &view), view, {10, 0, 0});
    ASSERT_EQ(strokes.size(), 4u);
    EXPECT_EQ(strokes[1].pixels, (std::vector<OdGePoint2d>{{-7, -4}, {0, 8}, {7, -4}}));

    Snap(view, {-19.5, -19.5, 0});  // centre: a circle of 7 pixels
    const auto list = direct->displayList(manager.get(), 0, &view);
    ASSERT_EQ(list->arcs().size(), 1u);
    EXPECT_NEAR(list->arcs()[0].major.length() * view.worldToDevice2d().scale(), 7.0, 1e-9);
    EXPECT_EQ(list->traits()[list->primitives()[0].traits].color, green);

    // a cached model knows no view, so the manager draws nothing into one
    OdGsModelPtr cached = layout->createModel();
    EXPECT_TRUE(cached->displayList(manager.get())->primitives().empty());
}

TEST_F(SnapManagerTest, KernelErrorsReachTheCallerWithThePointUnchanged) {
    Line(*space, {0, 0, 0}, {20, 0, 0});
    OdGsView& view = Show();
    OdGePoint3d far(1e12, 0, 0);
    EXPECT_THROW(manager->snap(&view, far), OdError);
    EXPECT_EQ(far, OdGePoint3d(1e12, 0, 0));
    // the next snap starts afresh
    EXPECT_TRUE(Snap(view, {0.5, 0, 0}).first.isEqualTo({0, 0, 0}));
}

TEST_F(SnapManagerTest, ClassAndModes) {
    manager = CSnapManager::CreateForDatabase(db.get());
    EXPECT_EQ(manager->isA(), CSnapManager::desc());
    EXPECT_EQ(manager->isA()->name(), OdString(L"CSnapManager"));
    EXPECT_EQ(manager->numRefs(), 1);
    EXPECT_EQ(manager->enabledSnapModes(), 7679u);
    EXPECT_EQ(manager->markerColor(), OdCmEntityColor(1, 152, 1));
    EXPECT_EQ(manager->centerMarkColor(), OdCmEntityColor::byACI(7));
    EXPECT_FALSE(manager->loadCenters(nullptr));
}

}  // namespace
