/*
 * Checks undo and redo through a real database: each test changes circles and lines inside undo
 * blocks, then compares radii, erase flags or a text picture of model space. The services object
 * decides which controller the database gets, so its limits must be set before the first undo
 * block opens. Changes made outside a block serve as the unrecorded starting state.
 */
#include <gtest/gtest.h>

#include <deque>
#include <sstream>

#include "platform/drawingsdk/db/db_circle.h"
#include "platform/drawingsdk/db/db_host_app_services.h"
#include "platform/drawingsdk/db/db_line.h"
#include "platform/drawingsdk/db/db_symbol_tables.h"

namespace {

// Keeps at most `limit` records, dropping the oldest, as a controller within a budget does.
class BoundedUndoController : public OdDbUndoController {
public:
    BoundedUndoController(size_t limit, uint64_t copyBudget) : limit_(limit), copyBudget_(copyBudget) {}
    void pushData(OdStreamBuf* source, uint32_t length, int32_t tag) override {
        std::vector<uint8_t> bytes(length);
        if (length) source->getBytes(bytes.data(), length);
        // The new record goes in before the oldest leaves: with a limit of 4, a fifth push drops
        // the first record, which is the step's start if all five belong to one step.
        records_.push_back({tag, std::move(bytes)});
        while (records_.size() > limit_) records_.pop_front();
    }
    bool hasData() const override { return !records_.empty(); }
    int32_t popData(OdStreamBuf* destination) override {
        // Needs a record to be there, so callers ask hasData() first, as undo() does before each
        // pop.
        auto record = std::move(records_.back());
        records_.pop_back();
        destination->putBytes(record.second.data(), static_cast<uint32_t>(record.second.size()));
        return record.first;
    }
    // Undo and redo only push and pop, so no iterator is needed here.
    OdRxIteratorPtr newRecordIterator() const override { return {}; }
    void clearData() override { records_.clear(); }
    uint64_t copyBudget() const override { return copyBudget_; }

private:
    size_t limit_;
    uint64_t copyBudget_;
    std::deque<std::pair<int32_t, std::vector<uint8_t>>> records_;
};

class Services : public OdStaticRxObject<OdDbHostAppServices2> {
public:
    size_t recordLimit = 0;  // 0 with no copy budget: the database's own controller
    uint64_t copyBudget = UINT64_MAX;
    OdDbUndoControllerPtr newUndoController() override {
        // An empty pointer makes the database fall back to its in-memory controller, which has no
        // limit.
        if (!recordLimit && copyBudget == UINT64_MAX) return {};
        return OdRxObjectImpl<BoundedUndoController, OdDbUndoController>::createObject(
            recordLimit ? recordLimit : SIZE_MAX, copyBudget);
    }
};

template <class T>
OdSmartPtr<T> open(const OdDbObjectId& id) {
    // Erased objects are opened too, because tests change and unerase circles after erasing them.
    return T::cast(id.openObject(OdDb::kForWrite, true).get());
}

// What a user sees of model space: the entities not erased, in order, with their geometry.
std::string modelSpaceState(OdDbDatabase* db) {
    // The handle is part of the text, so a different object with equal geometry would not pass for
    // the old one. Of the coordinates only x is written, which is why the tests move things along
    // x.
    std::ostringstream out;
    auto space = open<OdDbBlockTableRecord>(db->getModelSpaceId());
    for (OdDbObjectIteratorPtr it = space->newIterator(); !it->done(); it->step()) {
        out << it->objectId().getHandle().ascii() << ":";
        if (auto circle = OdDbCircle::cast(it->objectId().openObject().get()))
            out << "circle r=" << circle->radius() << " c=" << circle->center().x << ";";
        else if (auto line = OdDbLine::cast(it->objectId().openObject().get()))
            out << "line " << line->startPoint().x << "," << line->endPoint().x << ";";
    }
    return out.str();
}

OdDbObjectId addCircle(OdDbDatabase* db, double radius) {
    // The radius is set before the circle belongs to the database, so inside a block only the
    // append needs a record.
    OdDbCirclePtr circle = OdDbCircle::createObject();
    circle->setRadius(radius);
    return open<OdDbBlockTableRecord>(db->getModelSpaceId())->appendOdDbEntity(circle.get());
}

TEST(DbUndo, AStepThatCreatesModifiesAndErasesIsUndoneAndRedoneWhole) {
    Services services;
    OdDbDatabasePtr db = services.createDatabase();
    OdDbObjectId kept = addCircle(db.get(), 1);
    OdDbObjectId doomed = addCircle(db.get(), 2);
    const std::string before = modelSpaceState(db.get());
    EXPECT_FALSE(db->hasUndo()) << "changes outside a block were recorded";

    db->blockUndoRecording(true);
    OdDbLinePtr line = OdDbLine::createObject();
    line->setStartPoint(OdGePoint3d(1, 0, 0));
    line->setEndPoint(OdGePoint3d(4, 0, 0));
    OdDbObjectId added = open<OdDbBlockTableRecord>(db->getModelSpaceId())->appendOdDbEntity(line.get());
    open<OdDbCircle>(kept)->setRadius(10);
    db->blockUndoRecording(true);  // a nested block belongs to the outer step
    // This circle was already copied in this step, so no second copy is made; undo returns to the
    // state before the radius changed as well.
    open<OdDbCircle>(kept)->setCenter(OdGePoint3d(7, 0, 0));
    open<OdDbCircle>(doomed)->erase();
    db->blockUndoRecording(false);
    // The line was appended in this step, so its later changes need no copy: undo just erases it,
    // and redo unerases the same object with its end still at 9.
    open<OdDbLine>(added)->setEndPoint(OdGePoint3d(9, 0, 0));
    db->blockUndoRecording(false);
    const std::string after = modelSpaceState(db.get());
    ASSERT_NE(before, after);

    db->undo();
    EXPECT_EQ(modelSpaceState(db.get()), before);
    EXPECT_TRUE(added.isErased());
    EXPECT_FALSE(doomed.isErased());
    EXPECT_FALSE(db->hasUndo()) << "the step was undone in parts";
    // Redo records a step of its own, so undo and redo can alternate; the second round checks that
    // those records are as good as the first ones.
    db->redo();
    EXPECT_EQ(modelSpaceState(db.get()), after);
    db->undo();
    EXPECT_EQ(modelSpaceState(db.get()), before);
    db->redo();
    EXPECT_EQ(modelSpaceState(db.get()), after);

    // A new change forgets what could have been redone.
    db->undo();
    db->blockUndoRecording(true);
    // The change itself drops the redo steps; opening the block alone would leave them.
    open<OdDbCircle>(kept)->setRadius(3);
    db->blockUndoRecording(false);
    EXPECT_FALSE(db->hasRedo());
}

// Each erase record holds the flag from before its change, and undo applies them newest first, so
// the earliest one, not erased, has the last word. Redo walks the replaced states the other way
// and ends erased with radius 5.
TEST(DbUndo, ErasingAndUnerasingInOneStepComesBackToTheStart) {
    Services services;
    OdDbDatabasePtr db = services.createDatabase();
    OdDbObjectId id = addCircle(db.get(), 1);
    db->blockUndoRecording(true);
    open<OdDbCircle>(id)->erase();
    open<OdDbCircle>(id)->setRadius(5);  // changed while erased
    open<OdDbCircle>(id)->erase(false);
    open<OdDbCircle>(id)->erase();
    db->blockUndoRecording(false);
    db->undo();
    EXPECT_FALSE(id.isErased());
    EXPECT_DOUBLE_EQ(open<OdDbCircle>(id)->radius(), 1);
    db->redo();
    EXPECT_TRUE(id.isErased());
    EXPECT_DOUBLE_EQ(open<OdDbCircle>(id)->radius(), 5);
}

TEST(DbUndo, AStepCutByTheControllersBudgetIsForgottenNotHalfUndone) {
    Services services;
    services.recordLimit = 4;
    OdDbDatabasePtr db = services.createDatabase();
    std::vector<OdDbObjectId> ids;
    for (int i = 0; i < 4; ++i) ids.push_back(addCircle(db.get(), 1));

    // A step of two records (its start and one change) fits and undoes.
    db->blockUndoRecording(true);
    open<OdDbCircle>(ids[0])->setRadius(2);
    db->blockUndoRecording(false);
    db->undo();
    EXPECT_DOUBLE_EQ(open<OdDbCircle>(ids[0])->radius(), 1);

    // Four changes and the start are five records: the start is dropped.
    db->blockUndoRecording(true);
    for (const OdDbObjectId& id : ids) open<OdDbCircle>(id)->setRadius(7);
    db->blockUndoRecording(false);
    // The controller still holds four records, and the step's copies are still kept. Only popping
    // down to the missing start shows that the step is incomplete.
    ASSERT_TRUE(db->hasUndo());
    db->undo();
    // No copy was put back, so every circle keeps its new radius, and all records are forgotten
    // along with the step.
    for (const OdDbObjectId& id : ids) EXPECT_DOUBLE_EQ(open<OdDbCircle>(id)->radius(), 7);
    EXPECT_FALSE(db->hasUndo());
    EXPECT_FALSE(db->hasRedo());
}

// Steps that each change one circle's radius to the step's number, with room for the copies of
// `stepsInBudget` steps (as many as a first database measures one copy at).
TEST(DbUndo, CopiesBeyondTheirBudgetForgetTheOldestStepsWholeAndTheRestStillUndo) {
    // Measured rather than written as a number, since a copy's size depends on the object layout
    // and on the values the circle writes.
    uint64_t copyBytes = 0;
    {
        Services services;
        OdDbDatabasePtr db = services.createDatabase();
        OdDbObjectId id = addCircle(db.get(), 1);
        db->blockUndoRecording(true);
        open<OdDbCircle>(id)->setRadius(2);
        db->blockUndoRecording(false);
        copyBytes = db->undoCopyBytes();
    }
    ASSERT_GT(copyBytes, 0u);

    struct Case {
        double stepsInBudget;
        int undoable;  // of 10 steps
    };
    // With room for 3.5 copies, the fourth step pushes out the first, leaving 3. Exactly 1 still
    // fits, since only going above the budget forgets a step. At 0.5 even the newest step is
    // forgotten, so nothing can be undone. At 20 all ten stay.
    for (const Case& c : {Case{3.5, 3}, Case{1, 1}, Case{0.5, 0}, Case{20, 10}}) {
        SCOPED_TRACE(c.stepsInBudget);
        Services services;
        services.copyBudget = static_cast<uint64_t>(c.stepsInBudget * double(copyBytes));
        OdDbDatabasePtr db = services.createDatabase();
        // Radius 0 is the state before step 1, so step n keeps a copy with radius n - 1.
        OdDbObjectId id = addCircle(db.get(), 0);
        for (int step = 1; step <= 10; ++step) {
            db->blockUndoRecording(true);
            open<OdDbCircle>(id)->setRadius(step);
            db->blockUndoRecording(false);
            EXPECT_LE(db->undoCopyBytes(), services.copyBudget);
        }
        int undone = 0;
        while (db->hasUndo()) {
            db->undo();
            ++undone;
            // Each undo must go back exactly one step: with three undoable steps the radius reads
            // 9, 8, 7. A wrong value ends the test here.
            ASSERT_DOUBLE_EQ(open<OdDbCircle>(id)->radius(), 10 - undone);
        }
        EXPECT_EQ(undone, c.undoable);
        EXPECT_EQ(db->undoCopyBytes(), 0u);
        for (int redone = 1; redone <= undone; ++redone) {
            db->redo();
            // After three undos the radius is 7, and redo brings back 8, 9 and 10. With nothing
            // undone the loop does not run.
            EXPECT_DOUBLE_EQ(open<OdDbCircle>(id)->radius(), 10 - undone + redone);
        }
        EXPECT_FALSE(db->hasRedo());
    }
}

TEST(DbUndo, RollingBackAnOpenBlockTakesBackOnlyItsOwnChangesAndLeavesNothingToRedo) {
    Services services;
    OdDbDatabasePtr db = services.createDatabase();
    db->blockUndoRecording(true);
    const OdDbObjectId kept = addCircle(db.get(), 1);
    db->blockUndoRecording(false);
    const std::string before = modelSpaceState(db.get());

    db->blockUndoRecording(true);
    db->rollbackUndoBlock();  // nothing recorded yet: the earlier step stays
    addCircle(db.get(), 5);
    open<OdDbCircle>(kept)->setRadius(3);
    // Erases the circle of radius 5 again and restores the kept one, then drops the redo step that
    // undoing made.
    db->rollbackUndoBlock();
    EXPECT_EQ(modelSpaceState(db.get()), before);
    EXPECT_FALSE(db->hasRedo());
    // The rollback left the block open but without a step number, so this append starts a new
    // step.
    addCircle(db.get(), 6);  // the block goes on recording
    db->blockUndoRecording(false);

    db->undo();
    EXPECT_EQ(modelSpaceState(db.get()), before);
    // The first undo took back the circle of radius 6; this one takes back the first block's
    // circle, which leaves model space with no unerased entity.
    db->undo();
    EXPECT_EQ(modelSpaceState(db.get()), "");
    EXPECT_FALSE(db->hasUndo());
}

}  // namespace
