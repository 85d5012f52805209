/*
 * Plays scripted clicks, keywords, empty answers and Esc through the command context's select, and
 * calls merge directly where highlighting or a tracker is the subject. The fixture draws three
 * lines, and the tests compare the selected ids in order, along with prompts, messages and lit
 * entities. A script left with steps means that select stopped asking too early, so most tests
 * also check that it was used up. Each test gets a fresh fixture, but state carries over within a
 * test, which is why loops reset parts of it.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "commands/testing/markup_drawing.h"
#include "platform/drawingsdk/db/db_line.h"

namespace {

using U = ScriptedUserIO;

// Model space: A (10,10)-(20,10), B (10,30)-(20,30), C (60,60)-(80,60), drawn in that order.
class SelectionInputTest : public ::testing::Test {
protected:
    // The drawing order matters: ALL is expected to return a, b, c and Last to return c.
    void SetUp() override {
        a = add(10, 10, 20, 10);
        b = add(10, 30, 20, 30);
        c = add(60, 60, 80, 60);
    }
    OdDbObjectId add(double x0, double y0, double x1, double y1) {
        OdDbLinePtr line = OdDbLine::createObject();
        line->setDatabaseDefaults(drawing.database.get());
        line->setStartPoint({x0, y0, 0});
        line->setEndPoint({x1, y1, 0});
        auto space = OdDbBlockTableRecord::cast(drawing.database->getModelSpaceId().openObject(OdDb::kForWrite).get());
        return space->appendOdDbEntity(line.get());
    }
    // The steps must include the empty answer that ends the selection, unless an option, a keyword
    // or a pickfirst set ends it sooner.
    std::vector<OdDbObjectId> select(std::initializer_list<U::Step> steps, int options = 0) {
        drawing.user->script.assign(steps.begin(), steps.end());
        OdDbSelectionSetPtr set = drawing.user->select(OdString(), options);
        EXPECT_TRUE(drawing.user->script.empty()) << "select ended before the script";
        return set->objectIdArray();
    }
    // Compares whole messages, so the text must match exactly.
    bool shown(const wchar_t* message) const {
        return std::count(drawing.shown().begin(), drawing.shown().end(), OdString(message)) > 0;
    }
    using Ids = std::vector<OdDbObjectId>;

    MarkupDrawing drawing;
    OdDbObjectId a, b, c;
};

TEST_F(SelectionInputTest, PicksAddUntilAnEmptyAnswerAndBecomeThePreviousSelection) {
    EXPECT_EQ(select({U::Click({15, 10, 0}), U::Click({15, 30, 0}), U::Empty()}), (Ids{a, b}));
    EXPECT_EQ(drawing.user->requests[0].prompt, OdString(L"Select objects:"));
    // 3 is the point request's own options. The two high bits together are the flags for other and
    // empty input, which a cycle sends even though this call passed no options.
    EXPECT_EQ(drawing.user->requests[0].options, 3 | 0x40000000 | static_cast<int>(0x80000000u));
    EXPECT_TRUE(shown(L"1 found"));
    EXPECT_TRUE(drawing.highlights.lit.empty()) << "the result is unlit at the end";
    EXPECT_EQ(drawing.user->previousSelection()->objectIdArray(), (Ids{a, b}));
}

// Sets as large as the host's grip-object limit, or merged into one that large, are not lit.
TEST_F(SelectionInputTest, HighlightingStopsAtTheHostsGripObjectLimit) {
    drawing.services.gripObjLimit = 2;
    const auto setOf = [&](Ids ids) {
        OdDbSelectionSetPtr set = OdDbSelectionSet::createObject(drawing.database.get());
        for (const OdDbObjectId& id : ids) set->append(id);
        return set;
    };
    const auto lit = [&](const OdDbObjectId& id) { return drawing.highlights.lit.count(id.getHandle()) > 0; };
    OdDbSelectionSetPtr result = OdDbSelectionSet::createObject(drawing.database.get());
    // Zero entities in the result and one in the set are both below the limit of 2, so c is lit.
    // The next merge starts with one in the result and still lights a.
    EXPECT_TRUE(drawing.user->merge(result, 0, setOf({c})));
    EXPECT_TRUE(lit(c));
    EXPECT_TRUE(drawing.user->merge(result, 0, setOf({a})));
    EXPECT_TRUE(lit(a));
    EXPECT_TRUE(drawing.user->merge(result, 0, setOf({b})));  // the result held two already
    EXPECT_FALSE(lit(b));
    OdDbSelectionSetPtr fresh = OdDbSelectionSet::createObject(drawing.database.get());
    // Cleared so that the next check sees only what the following merge lights.
    drawing.highlights.lit.clear();
    EXPECT_TRUE(drawing.user->merge(fresh, 0, setOf({a, b})));  // two at once
    EXPECT_TRUE(drawing.highlights.lit.empty());
    drawing.services.gripObjLimit = OdDbHostAppServices::kDefaultGripObjLimit;
    // The set already holds two, which would reach the old limit. That c is lit shows that the new
    // limit applies at the very next merge.
    EXPECT_TRUE(drawing.user->merge(fresh, 0, setOf({c})));
    EXPECT_TRUE(lit(c));
}

// A tracker that refuses one entity, in and out, and notes what it was asked.
class RefusingTracker : public OdSSetTracker {
public:
    explicit RefusingTracker(OdDbObjectId refused) : refused_(refused) {}
    bool append(const OdDbObjectId& id, OdDbVisualSelection::Mode) override { return ask("+", id); }
    bool appendSubent(const OdDbFullSubentPath&, OdDbVisualSelection::Mode) override { return true; }
    bool remove(const OdDbObjectId& id, OdDbVisualSelection::Mode) override { return ask("-", id); }
    bool removeSubent(const OdDbFullSubentPath&, OdDbVisualSelection::Mode) override { return true; }
    // With false, merge asks about whole entities only, so the two sub-entity methods are not
    // called.
    bool subentMode() const override { return false; }
    std::vector<std::pair<std::string, OdDbObjectId>> asked;

private:
    bool ask(const char* change, const OdDbObjectId& id) {
        // Noted before the answer, so refused entities appear in the list as well.
        asked.emplace_back(change, id);
        return id != refused_;
    }
    OdDbObjectId refused_;
};

// The caller's tracker decides what enters and leaves the result, and the point list gets the
// point picked at each cycle.
TEST_F(SelectionInputTest, TheCallersTrackerApprovesEachChangeAndPicksGoToThePointList) {
    RefusingTracker tracker(b);
    std::vector<OdGePoint3d> points;
    drawing.user->script = {U::Click({15, 10, 0}), U::Click({15, 30, 0}), U::Click({70, 60, 0}), U::Empty()};
    // The refused pick on b leaves the result unchanged, which would open the implied window and
    // take the click at (70,60) as its opposite corner. This option keeps each click a pick of its
    // own.
    const int noImpliedWindow = 0x2;
    OdDbSelectionSetPtr result =
        drawing.user->select(OdString(), noImpliedWindow, nullptr, OdString(), &tracker, &points);
    EXPECT_TRUE(drawing.user->script.empty());
    EXPECT_EQ(result->objectIdArray(), (Ids{a, c}));
    using Asked = std::vector<std::pair<std::string, OdDbObjectId>>;
    EXPECT_EQ(tracker.asked, (Asked{{"+", a}, {"+", b}, {"+", c}}));
    // The point of the refused pick is in the list too, because points are stored before the
    // search and the merge.
    EXPECT_EQ(points, (std::vector<OdGePoint3d>{{15, 10, 0}, {15, 30, 0}, {70, 60, 0}}));

    OdDbSelectionSetPtr all = OdDbSelectionSet::createObject(drawing.database.get());
    for (const OdDbObjectId& id : {a, b, c}) all->append(id);
    OdDbSelectionSetPtr kept = OdDbSelectionSet::createObject(drawing.database.get());
    kept->append(all.get());
    RefusingTracker keepA(a);
    // All three are offered for removal and the tracker holds back a, so b and c leave and the
    // merge still reports a change.
    EXPECT_TRUE(drawing.user->merge(kept, 0x20, all, &keepA));  // remove
    EXPECT_EQ(kept->objectIdArray(), (Ids{a}));
}

TEST_F(SelectionInputTest, APickOnNothingOpensTheImpliedWindowFromIt) {
    // Nothing lies at (5,5), so the second click closes a rectangle from there to (25,35). It
    // holds A at y 10 and B at y 30, while C at y 60 is outside.
    EXPECT_EQ(select({U::Click({5, 5, 0}), U::Click({25, 35, 0}), U::Empty()}), (Ids{a, b}));
    // One request for the pick, one for the opposite corner and one for the closing empty answer.
    ASSERT_EQ(drawing.user->requests.size(), 3u);
    EXPECT_EQ(drawing.user->requests[1].prompt, OdString(L"Specify opposite corner:"));
    EXPECT_EQ(drawing.user->requests[1].options, 0xB);
    // The key that marks the frame request must be gone once the corner has been given.
    EXPECT_TRUE(drawing.user->arbitraryData(L"ExDbCommandContext_EnhRectFrame").isNull());
}

TEST_F(SelectionInputTest, KeywordsChooseHowTheNextObjectsAreSelected) {
    // The number in each keyword step is its place in the list offered at that moment, so Undo is
    // 0 inside a fence although it is 13 in the main list.
    struct Case {
        const char* name;
        std::vector<U::Step> steps;
        Ids expected;
    };
    // Fence and polygon cases need two empty answers, one to end the points and one to end the
    // selection. In the Undo case a fence kept up to (15,40) would also have crossed B at y 30. An
    // entity removed and added again goes to the end, hence b, c, a. Single needs no empty answer
    // at all.
    const Case cases[] = {
        {"Window", {U::Keyword(0, L"Window"), U::Click({5, 5, 0}), U::Click({25, 15, 0}), U::Empty()}, {a}},
        {"Crossing", {U::Keyword(2, L"Crossing"), U::Click({15, 5, 0}), U::Click({70, 35, 0}), U::Empty()}, {a, b}},
        {"Fence", {U::Keyword(5, L"Fence"), U::Click({15, 0, 0}), U::Click({15, 20, 0}), U::Empty(), U::Empty()}, {a}},
        {"Fence with Undo",
         {U::Keyword(5, L"Fence"), U::Click({15, 0, 0}), U::Click({15, 40, 0}), U::Keyword(0, L"Undo"),
          U::Click({15, 20, 0}), U::Empty(), U::Empty()},
         {a}},
        {"ALL", {U::Keyword(4, L"ALL"), U::Empty()}, {a, b, c}},
        {"Last", {U::Keyword(1, L"Last"), U::Empty()}, {c}},
        {"Remove then Add",
         {U::Keyword(4, L"ALL"), U::Keyword(10, L"Remove"), U::Click({15, 10, 0}), U::Keyword(9, L"Add"),
          U::Click({15, 10, 0}), U::Empty()},
         {b, c, a}},
        {"Single", {U::Keyword(15, L"Single"), U::Click({15, 30, 0})}, {b}},
        {"WPolygon",
         {U::Keyword(6, L"WPolygon"), U::Click({5, 5, 0}), U::Click({25, 5, 0}), U::Click({25, 15, 0}),
          U::Click({5, 15, 0}), U::Empty(), U::Empty()},
         {a}},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        drawing.user->requests.clear();
        drawing.user->script.assign(test.steps.begin(), test.steps.end());
        EXPECT_EQ(drawing.user->select()->objectIdArray(), test.expected);
        EXPECT_TRUE(drawing.user->script.empty());
    }
}

// The edge from (30,20) to (15,-10) would cut the first edge at (20,0), so that point is refused
// and (0,20) takes its place. The finished polygon spans 30 by 20, which contains A but not B at y
// 30.
TEST_F(SelectionInputTest, PolygonEdgesMustNotCross) {
    // the fourth point's edge from the third crosses the first edge
    EXPECT_EQ(select({U::Keyword(7, L"CPolygon"), U::Click({0, 0, 0}), U::Click({30, 0, 0}), U::Click({30, 20, 0}),
                      U::Click({15, -10, 0}), U::Click({0, 20, 0}), U::Empty(), U::Empty()}),
              (Ids{a}));
    EXPECT_TRUE(shown(L"Invalid point, polygon segments cannot intersect."));
}

TEST_F(SelectionInputTest, GroupAndUndoAreNotOffered) {
    // 0x10 lets an empty answer end the selection with nothing selected. Without it the cycle
    // would ask again after the script had run out.
    EXPECT_TRUE(select({U::Keyword(8, L"Group"), U::Keyword(13, L"Undo"), U::Empty()}, 0x10).empty());
    EXPECT_EQ(std::count(drawing.shown().begin(), drawing.shown().end(), OdString(L"Not Yet Implemented")), 2);
}

TEST_F(SelectionInputTest, EscEndsTheSelectionWithACancelInsteadOfAskingAgain) {
    // The second Esc brings a point along, which must not be taken as a pick.
    for (U::Step esc : {U::Esc(), U::Esc({{15, 10, 0}})}) {
        // An Esc in the round before may have stopped the context, so each round sets it running
        // again.
        drawing.user->SetRunning(true);
        drawing.user->script = {U::Click({15, 10, 0}), esc};
        EXPECT_THROW(drawing.user->select(), OdEdCancel);
        EXPECT_TRUE(drawing.user->script.empty());
        // The first click had lit A, so this checks that the cancel unlit it.
        EXPECT_TRUE(drawing.highlights.lit.empty());
    }
    drawing.user->SetRunning(true);
    // Here Esc comes while a keyword waits for its second corner, and it must end the whole
    // selection and not just the window.
    drawing.user->script = {U::Keyword(0, L"Window"), U::Click({5, 5, 0}), U::Esc()};
    EXPECT_THROW(drawing.user->select(), OdEdCancel);
}

TEST_F(SelectionInputTest, FilteredObjectsAreCountedInTheMessages) {
    OdDbLayerTableRecordPtr locked = OdDbLayerTableRecord::createObject();
    locked->setName(L"locked");
    locked->setIsLocked(true);
    auto layers = OdDbLayerTable::cast(drawing.database->getLayerTableId().openObject(OdDb::kForWrite).get());
    const OdDbObjectId lockedId = layers->add(locked.get());
    for (const OdDbObjectId& id : {a, b}) OdDbEntity::cast(id.openObject(OdDb::kForWrite).get())->setLayer(lockedId);
    // ALL leaves locked layers to the merge, so the messages report three found and then the two
    // that were held back.
    EXPECT_EQ(select({U::Keyword(4, L"ALL"), U::Empty()}), (Ids{c}));
    EXPECT_TRUE(shown(L"3 found"));
    EXPECT_TRUE(shown(L"2 were on a locked layer."));
}

TEST_F(SelectionInputTest, APickfirstSetIsTakenWithoutAskingUnlessIgnored) {
    OdDbSelectionSetPtr pickfirst = OdDbSelectionSet::createObject(drawing.database.get());
    pickfirst->append(b);
    drawing.user->setPickfirst(pickfirst);
    // The empty script shows that nothing was asked.
    EXPECT_EQ(select({}), (Ids{b}));
    EXPECT_TRUE(drawing.user->pickfirst().isNull());

    // Set again because the first select used it up.
    drawing.user->setPickfirst(pickfirst);
    // 0x4 ignores the pickfirst set, so b is missing from the result and only the pick on A
    // counts.
    EXPECT_EQ(select({U::Click({15, 10, 0}), U::Empty()}, 0x4), (Ids{a}));
}

}  // namespace
