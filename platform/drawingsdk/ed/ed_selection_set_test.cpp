/*
 * Checks selection from both ends: what a view finds in a small known drawing, and how a selection
 * set keeps its members. The fixture builds that drawing with nested blocks, shows it on a bitmap
 * device and maps short names to object ids, so expected results can be written as strings such as
 * "A B". Tests built on it cover windows, crossings, fences, polygons, picks, highlighting,
 * viewport lookup and block references. The last test needs no view and exercises the set and its
 * iterator directly.
 */
#include "platform/drawingsdk/db/db_test_support.h"
#include "platform/drawingsdk/ed/ed_selection_set.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>

#include "platform/drawingsdk/db/db_block_reference.h"
#include "platform/drawingsdk/db/db_circle.h"
#include "platform/drawingsdk/db/db_host_app_services.h"
#include "platform/drawingsdk/db/db_line.h"
#include "platform/drawingsdk/db/db_symbol_tables.h"
#include "platform/drawingsdk/gs/gi_context_db.h"
#include "platform/drawingsdk/gs/gs_layout_helper.h"
#include "platform/drawingsdk/gs/gs_view.h"

namespace {

using dbtest::Services;

// Model space, seen on a 1000 x 1000 pixel device at 10 pixels a unit, (0, 0) bottom left:
//   A  line (10,10)-(20,10)          B  circle round (50,50), radius 5
//   C  line (10,80)-(90,80)          D  reference at (70,20) to block Nest, which holds a line
//                                       (0,0)-(2,0) and at (5,5) a reference to block Leaf,
//                                       which holds a circle of radius 1 round its origin
//   E  line (40,60)-(60,60)          F  line (40,60.25)-(60,60.25), drawn after E
class SelectionFixture : public ::testing::Test {
protected:
    void SetUp() override {
        db = services.createDatabase();
        auto blocks = OdDbBlockTable::cast(db->getBlockTableId().openObject(OdDb::kForWrite).get());
        // The record joins the table before it is returned, because reference() needs its object
        // id.
        auto block = [&](const wchar_t* name) {
            OdDbBlockTableRecordPtr record = OdDbBlockTableRecord::createObject();
            record->setName(name);
            blocks->add(record.get());
            return record;
        };
        OdDbBlockTableRecordPtr leaf = block(L"Leaf"), nest = block(L"Nest");
        OdDbBlockTableRecordPtr model =
            OdDbBlockTableRecord::cast(db->getModelSpaceId().openObject(OdDb::kForWrite).get());

        ids["leafCircle"] = leaf->appendOdDbEntity(circle(0, 0, 1).get());
        ids["nestLine"] = nest->appendOdDbEntity(line(0, 0, 2, 0).get());
        ids["nestRef"] = nest->appendOdDbEntity(reference(leaf, 5, 5).get());
        // The order of appending is the drawing order, which the pick test relies on when E and F
        // are equally near.
        ids["A"] = model->appendOdDbEntity(line(10, 10, 20, 10).get());
        ids["B"] = model->appendOdDbEntity(circle(50, 50, 5).get());
        ids["C"] = model->appendOdDbEntity(line(10, 80, 90, 80).get());
        ids["D"] = model->appendOdDbEntity(reference(nest, 70, 20).get());
        ids["E"] = model->appendOdDbEntity(line(40, 60, 60, 60).get());
        ids["F"] = model->appendOdDbEntity(line(40, 60.25, 60, 60.25).get());

        context = OdRxObjectImpl<OdGiContextForDbDatabase>::createObject();
        context->setDatabase(db.get());
        layout = OdDbGsManager::setupActiveLayoutViews(odgsCreateBitmapDevice(), context);
        layout->onSize(OdGsDCRect(0, 1000, 1000, 0));
        view = layout->viewAt(0);
        // The camera looks straight down at (50, 50) with a field of 100 by 100 units, so the 1000
        // pixels show world 0 to 100 both ways, 10 pixels to a unit.
        view->setView(OdGePoint3d(50, 50, 1), OdGePoint3d(50, 50, 0), OdGeVector3d::kYAxis, 100, 100);
    }

    static OdDbLinePtr line(double x0, double y0, double x1, double y1) {
        OdDbLinePtr l = OdDbLine::createObject();
        l->setStartPoint(OdGePoint3d(x0, y0, 0));
        l->setEndPoint(OdGePoint3d(x1, y1, 0));
        return l;
    }
    static OdDbCirclePtr circle(double x, double y, double r) {
        OdDbCirclePtr c = OdDbCircle::createObject();
        c->setCenter(OdGePoint3d(x, y, 0));
        c->setRadius(r);
        return c;
    }
    static OdDbBlockReferencePtr reference(const OdDbBlockTableRecordPtr& block, double x, double y) {
        OdDbBlockReferencePtr r = OdDbBlockReference::createObject();
        r->setBlockTableRecord(block->objectId());
        r->setPosition(OdGePoint3d(x, y, 0));
        return r;
    }

    // The members' names, in the set's order.
    std::string names(const OdDbSelectionSet& set) {
        // The outer loop follows the set and the inner one looks up the name, so the string shows
        // the set's order and not the map's alphabetical one. A member whose id has no name here
        // adds nothing.
        std::string out;
        for (OdDbSelectionSetIteratorPtr it = set.newIterator(); !it->done(); it->next())
            for (const auto& [name, id] : ids)
                if (id == it->objectId()) out += (out.empty() ? "" : " ") + name;
        return out;
    }
    OdDbSelectionSetPtr select(std::vector<OdGePoint3d> points, OdDbVisualSelection::Mode mode,
                               bool subentities = false) {
        return OdDbSelectionSet::select(db.get(), view, points, mode, subentities);
    }

    // Members are destroyed in reverse order, so the layout and context go before the database,
    // and the services go last.
    Services services;
    OdDbDatabasePtr db;
    OdSmartPtr<OdGiContextForDbDatabase> context;
    OdGsLayoutHelperPtr layout;
    // Obtained from the layout and not owned; it is for use while the layout is held.
    OdGsView* view = nullptr;
    std::map<std::string, OdDbObjectId> ids;
};

// The half-way box cuts A (x 10 to 20) at 15 and B (x 45 to 55) at 52, so a window takes neither
// and a crossing takes both. At y 60 the triangle spans x 40 to 60, so E just reaches its sides,
// while F, a little higher, sticks out. The small square inside B gets at most 1.42 from the
// centre, short of the radius 5, and a circle is hit on its curve, not its inside.
TEST_F(SelectionFixture, WindowsTakeWhatLiesInsideCrossingsAlsoWhatTheyTouch) {
    using V = OdDbVisualSelection::Mode;
    // The innermost circle lies at (70,20) + (5,5) = (75,25) and spans 74 to 76 by 24 to 26. The
    // window from (74,24) holds it but not the line at y 20, so D as a whole is not inside.
    struct Case {
        const char* what;
        std::vector<OdGePoint3d> points;
        V mode;
        std::string expected;
    } cases[] = {
        {"window round A", {{5, 5, 0}, {25, 15, 0}}, V::kWindow, "A"},
        {"window over half of A and B", {{15, 0, 0}, {52, 50, 0}}, V::kWindow, ""},
        {"crossing over half of A and B", {{15, 0, 0}, {52, 50, 0}}, V::kCrossing, "A B"},
        {"box drawn left to right is a window", {{15, 0, 0}, {52, 50, 0}}, V::kBox, ""},
        {"box drawn right to left is a crossing", {{52, 50, 0}, {15, 0, 0}}, V::kBox, "A B"},
        {"window round everything", {{0, 0, 0}, {100, 100, 0}}, V::kWindow, "A B C D E F"},
        {"window round the nested block", {{69, 19, 0}, {77, 27, 0}}, V::kWindow, "D"},
        {"window round part of the nested block", {{74, 24, 0}, {77, 27, 0}}, V::kWindow, ""},
        {"crossing round its innermost circle", {{74, 24, 0}, {77, 27, 0}}, V::kCrossing, "D"},
        {"fence across A and C", {{15, 0, 0}, {15, 100, 0}}, V::kFence, "A C"},
        {"window polygon round B", {{30, 30, 0}, {70, 30, 0}, {50, 90, 0}}, V::kWPoly, "B"},
        {"crossing polygon round B", {{30, 30, 0}, {70, 30, 0}, {50, 90, 0}}, V::kCPoly, "B C E F"},
        {"crossing inside B touches nothing", {{49, 49, 0}, {51, 51, 0}}, V::kCrossing, ""},
    };
    for (const Case& c : cases) EXPECT_EQ(names(*select(c.points, c.mode)), c.expected) << c.what;
}

TEST_F(SelectionFixture, PicksAreNearestFirstAndReachIntoBlocks) {
    // The aperture is 10 pixels, one unit; E and F lie 2.5 pixels apart.
    EXPECT_EQ(names(*select({{50, 60.2, 0}}, OdDbVisualSelection::kPoint)), "F E");
    EXPECT_EQ(names(*select({{50, 60.05, 0}}, OdDbVisualSelection::kPoint)), "E F");
    // Equally near: the one drawn last is on top.
    EXPECT_EQ(names(*select({{50, 60.125, 0}}, OdDbVisualSelection::kPoint)), "F E");
    // E is 3 units (30 pixels) above and the top of B 2 units (20 pixels) below, both beyond the
    // aperture.
    EXPECT_EQ(names(*select({{50, 57, 0}}, OdDbVisualSelection::kPoint)), "");

    // The innermost circle of D at (75, 25): D is selected, its path leads to the circle.
    OdDbSelectionSetPtr set = select({{76.05, 25, 0}}, OdDbVisualSelection::kPoint, true);
    // An assertion that stops the test, because reading the iterator of an empty set would throw.
    // The pick at x 76.05 is half a pixel outside the circle's edge at 76.
    ASSERT_EQ(names(*set), "D");
    OdDbSelectionSetIteratorPtr it = set->newIterator();
    ASSERT_EQ(it->subentCount(), 1u);
    std::vector<OdDbObjectId> path = it->getSubentity(0).objectIds();
    // The path in a set runs from the outermost reference inwards, the reverse of the order in
    // which a view reports its nodes.
    EXPECT_EQ(path, (std::vector<OdDbObjectId>{ids["D"], ids["nestRef"], ids["leafCircle"]}));
}

// Collects what a view's selection reports, each as its path of handles, entity first.
class PathCollector : public OdGsSelectionReactor {
public:
    // With the default limit the reactor never asks the view to stop.
    explicit PathCollector(std::size_t wanted = SIZE_MAX) : wanted_(wanted) {}
    // Climbs from the hit entity through its parents to the outermost reference. Returning false,
    // once enough paths are stored, ends the selection.
    bool selected(const OdGiPathNode& node, const OdGsView&) override {
        paths.emplace_back();
        for (const OdGiPathNode* n = &node; n; n = n->parent()) paths.back().push_back(n->persistentDrawableId());
        return paths.size() < wanted_;
    }
    std::vector<std::vector<std::uint64_t>> paths;

private:
    std::size_t wanted_;
};

TEST_F(SelectionFixture, ViewsReportPathNodesUntilTheReactorHasEnough) {
    // The view takes device pixels here, whereas the set's select() takes world points.
    const OdGePoint2d corners[] = {{0, 0}, {1000, 1000}};
    PathCollector all;
    view->select(corners, 2, &all, OdGsView::kCrossing);
    const std::vector<std::uint64_t> toCircle = {ids["leafCircle"].getHandle(), ids["nestRef"].getHandle(),
                                                 ids["D"].getHandle()};
    EXPECT_EQ(all.paths.size(), 7u);  // A B C, the line and the circle inside D, E F
    EXPECT_NE(std::find(all.paths.begin(), all.paths.end(), toCircle), all.paths.end());

    PathCollector one(1);
    // Seven entities are within reach, but the reactor answers false at the first, so one path is
    // recorded.
    view->select(corners, 2, &one, OdGsView::kCrossing);
    EXPECT_EQ(one.paths.size(), 1u);
    // A crossing needs two corners, and a single point is refused with an exception.
    EXPECT_THROW(view->select(corners, 1, &all, OdGsView::kCrossing), OdError);
}

TEST_F(SelectionFixture, AViewportLeadsToItsViewWhileTheLayoutDeviceLives) {
    auto table = OdDbViewportTable::cast(db->getViewportTableId().openObject().get());
    ASSERT_TRUE(table);
    OdDbObjectId active;
    // Finds the record named *Active, whatever its letter case; the assertion below stops the test
    // if there is none.
    for (const OdDbObjectId& id : table->recordIds())
        if (OdDbViewportTableRecord::cast(id.openObject().get())->getName().iCompare(L"*Active") == 0) active = id;
    ASSERT_FALSE(active.isNull());
    EXPECT_EQ(db->viewOfViewport(active), view);
    EXPECT_EQ(names(*OdDbSelectionSet::select(active, {{5, 5, 0}, {25, 15, 0}}, OdDbVisualSelection::kWindow)), "A");

    // Gives up the layout, after which the viewport no longer leads to a view and selecting
    // through it throws. The fixture's view pointer must not be used from here on.
    layout.release();
    EXPECT_EQ(db->viewOfViewport(active), nullptr);
    EXPECT_THROW(OdDbSelectionSet::select(active, {{5, 5, 0}, {25, 15, 0}}, OdDbVisualSelection::kWindow), OdError);
}

TEST_F(SelectionFixture, HighlightsReachTheLayoutModelAsPathsFromTheSpace) {
    // Turns names into a path of handles in the order given, which for highlighting is outermost
    // first.
    auto handles = [&](std::initializer_list<const char*> names) {
        OdGsModel::HighlightPath path;
        for (const char* name : names) path.push_back(ids[name].getHandle());
        return path;
    };
    auto open = [&](const char* name) { return OdDbEntity::cast(ids[name].openObject().get()); };
    open("A")->highlight();
    const OdDbFullSubentPath toCircle({ids["D"], ids["nestRef"], ids["leafCircle"]}, {});
    // With a path, the highlight is recorded for that nested circle and not for D as a whole.
    open("D")->highlight(true, &toCircle);
    EXPECT_EQ(layout->gsModel()->highlighted(),
              (std::set<OdGsModel::HighlightPath>{handles({"A"}), handles({"D", "nestRef", "leafCircle"})}));
    open("A")->highlight(false);
    // Highlighting is taken back with the same path that set it; the model must end up with no
    // paths at all.
    open("D")->highlight(false, &toCircle);
    EXPECT_TRUE(layout->gsModel()->highlighted().empty());
}

// Leaf is placed directly by nestRef alone. Passing false also follows the block holding that
// reference, which adds D, the reference to Nest.
TEST_F(SelectionFixture, BlockReferencesDirectOrThroughOtherBlocks) {
    auto leaf = OdDbBlockTableRecord::cast(ids["leafCircle"].openObject()->ownerId().openObject().get());
    std::vector<OdDbObjectId> direct, all;
    leaf->getBlockReferenceIds(direct);
    leaf->getBlockReferenceIds(all, false);
    EXPECT_EQ(direct, (std::vector<OdDbObjectId>{ids["nestRef"]}));
    EXPECT_EQ(all, (std::vector<OdDbObjectId>{ids["nestRef"], ids["D"]}));
}

TEST(EdSelectionSet, KeepsMembersInOrderOnceEachWithTheirParts) {
    Services services;
    OdDbDatabasePtr db = services.createDatabase();
    // Any three distinct ids will do, since the set stores and compares ids without opening the
    // objects.
    OdDbObjectId a = db->getLayerZeroId(), b = db->getModelSpaceId(), c = db->getPaperSpaceId();
    OdDbSelectionSetPtr set = OdDbSelectionSet::createObject(db.get());
    set->append(b, OdDbVisualSelection::kWindow);
    set->append(a);
    set->append(b);  // again: keeps its place and how it was selected
    OdDbFullSubentPath part({a, c}, {7});
    // The part is filed under a, already a member, so no third entry appears and the order stays
    // b, a.
    set->append(part, OdDbVisualSelection::kCrossing);
    EXPECT_EQ(set->objectIdArray(), (std::vector<OdDbObjectId>{b, a}));
    EXPECT_EQ(set->subentCount(a), 1u);
    EXPECT_TRUE(set->isMember(part));

    OdDbSelectionSetIteratorPtr it = set->newIterator();
    EXPECT_EQ(it->method(), OdDbVisualSelection::kWindow);
    // Done while the iterator still stands on b: if it shared the set's members, a would move to
    // position 0 and next() would step over it.
    set->remove(b);  // the iterator walks the members it started with
    it->next();
    EXPECT_EQ(it->objectId(), a);
    EXPECT_EQ(it->getSubentity(0), part);
    EXPECT_THROW(it->getSubentity(1), OdError);
    it->next();
    EXPECT_TRUE(it->done());

    // Removing the last part leaves the entity selected with a part count of zero.
    set->remove(part);
    EXPECT_TRUE(set->isMember(a));
    EXPECT_EQ(set->subentCount(a), 0u);
    OdDbSelectionSetPtr copy = OdDbSelectionSet::createObject(db.get());
    copy->append(set.get());
    EXPECT_EQ(copy->objectIdArray(), (std::vector<OdDbObjectId>{a}));
    EXPECT_THROW(set->append(OdDbObjectId()), OdError);
}

}  // namespace
