/*
 * Tests the undo store first by itself, with records made from short strings and read back through
 * popData or the iterator, and then through drawing databases that undo and redo real changes. The
 * direct tests look at order, size accounting and what is dropped when the budget runs out. The
 * database tests see only the effect: entity counts, a polyline's bulge, the bytes held in copies
 * and the growth of the heap.
 */
#include "commands/undo/ex_undo_controller.h"

#include <gtest/gtest.h>

#include "drawing/oda_mgr.h"
#include "platform/drawingsdk/db/db_circle.h"
#include "platform/drawingsdk/db/db_polyline.h"
#include "platform/drawingsdk/db/db_symbol_tables.h"
#include "testing/heap_in_use.h"

#include <algorithm>
#include <string>
#include <vector>

namespace {

// Rewinds after writing, so that pushData reads from the first byte.
OdMemoryStreamPtr streamOf(const std::string& bytes) {
    OdMemoryStreamPtr stream = OdMemoryStream::createNew();
    stream->putBytes(bytes.data(), static_cast<uint32_t>(bytes.size()));
    stream->rewind();
    return stream;
}

// Lists the tags in the iterator's order, newest first, and leaves the records in place.
std::vector<int32_t> tagsOf(const ExUndoController& controller) {
    std::vector<int32_t> tags;
    for (OdRxIteratorPtr it = controller.newRecordIterator(); !it->done(); it->next())
        tags.push_back(OdSmartPtr<OdDbUndoControllerRecord>(it->object())->tag());
    return tags;
}

TEST(UndoControllerTest, RecordsComeBackNewestFirst) {
    OdRxObjectImpl<ExUndoController> controller;
    EXPECT_FALSE(controller.hasData());
    controller.pushData(streamOf("first").get(), 5, 1);
    controller.pushData(streamOf("").get(), 0, -7);
    // The stream holds six bytes but the length is 3, so just "thi" is stored.
    controller.pushData(streamOf("third!").get(), 3, 3);
    EXPECT_EQ(tagsOf(controller), (std::vector<int32_t>{3, -7, 1}));
    // Each record counts its data, 4 bytes of tag and 40 of overhead: 47 + 44 + 49, with 48 for
    // the controller, makes 188.
    EXPECT_EQ(controller.sizeTotal(), 48u + (7 + 40) + (4 + 40) + (9 + 40));

    OdMemoryStreamPtr out = OdMemoryStream::createNew();
    EXPECT_EQ(controller.popData(out.get()), 3);
    EXPECT_EQ(std::string(out->data().begin(), out->data().end()), "thi");
    out = OdMemoryStream::createNew();
    EXPECT_EQ(controller.popData(out.get()), -7);
    EXPECT_TRUE(out->data().empty());
    // The stream is still empty here, as the record with tag -7 had no data to write, so it can
    // take this one too.
    EXPECT_EQ(controller.popData(out.get()), 1);
    EXPECT_EQ(std::string(out->data().begin(), out->data().end()), "first");
    try {
        controller.popData(out.get());
        FAIL() << "took a record from an empty store";
    } catch (const OdError& error) {
        EXPECT_EQ(error.code(), eEndOfFile);
    }
}

TEST(UndoControllerTest, OldestRecordsMakeRoomWithinTheBudget) {
    OdRxObjectImpl<ExUndoController> controller;
    const std::string megabyte(1048576, 'm');
    for (int32_t tag = 1; tag <= 16; ++tag) controller.pushData(streamOf(megabyte).get(), 1048576, tag);
    // A record counts 1,048,620 bytes, so fifteen and the controller's 48 make 15,729,348. Another
    // 1,048,580 would pass 16,777,216, and the sixteenth therefore takes the place of the first.
    EXPECT_EQ(controller.recordCount(), 15u);
    EXPECT_EQ(tagsOf(controller).front(), 16);
    EXPECT_EQ(tagsOf(controller).back(), 2);

    // A record larger than the whole budget empties the store and is not kept.
    const std::string huge(ExUndoController::kMaxSizeTotal, 'h');
    controller.pushData(streamOf(huge).get(), static_cast<uint32_t>(huge.size()), 99);
    EXPECT_FALSE(controller.hasData());

    controller.pushData(streamOf("x").get(), 1, 5);
    controller.clearData();
    EXPECT_FALSE(controller.hasData());
    EXPECT_EQ(controller.sizeTotal(), 0u);
    controller.pushData(streamOf("ab").get(), 2, 6);
    EXPECT_EQ(controller.sizeTotal(), 6u + 40u);
}

TEST(UndoControllerTest, ARecordBeyondTheBudgetEmptiesTheStoreUnread) {
    OdRxObjectImpl<ExUndoController> controller;
    controller.pushData(streamOf("step").get(), 4, 1);
    controller.pushData(streamOf("part").get(), 4, 2);
    // Lengths near 4 GiB must count as not fitting; keeping the older records would leave a
    // step whose middle is missing.
    for (uint32_t length : {0xFFFFFFFFu, 0xFFFFFFFCu, ExUndoController::kMaxSizeTotal}) {
        // With the tag's 4 bytes added in 32 bits, the first two lengths would wrap to 3 and 0 and
        // seem to fit; the third is over the budget by the tag and the overhead alone.
        OdMemoryStreamPtr source = streamOf("tiny");
        controller.pushData(source.get(), length, 3);
        EXPECT_FALSE(controller.hasData()) << length;
        // The position is still 0, so the record was turned down before anything was read from the
        // source.
        EXPECT_EQ(source->tell(), 0u) << length;
        // Fills the store again, so that the next length also has an older record to drop.
        controller.pushData(streamOf("step").get(), 4, 1);
    }
}

TEST(UndoControllerTest, EveryDrawingDatabaseUndoesAndRedoesWholeSteps) {
    OdDbUndoControllerPtr controller = g_OdaMgr.newUndoController();
    ASSERT_NE(dynamic_cast<ExUndoController*>(controller.get()), nullptr);

    OdDbDatabasePtr db = g_OdaMgr.createDatabase(true, OdDb::kEnglish);
    // Opens model space anew on each call, so a count shows the database as it is after the latest
    // undo or redo.
    auto space = [&] { return OdDbBlockTableRecord::cast(db->getModelSpaceId().openObject(OdDb::kForWrite).get()); };
    auto count = [&] {
        int entities = 0;
        for (OdDbObjectIteratorPtr it = space()->newIterator(); !it->done(); it->step()) ++entities;
        return entities;
    };
    // The pair of calls with true and false encloses the three appends as one step, which is why a
    // single undo takes the count from 3 to 0.
    db->blockUndoRecording(true);
    for (double radius : {1.0, 2.0, 3.0}) {
        OdDbCirclePtr circle = OdDbCircle::createObject();
        circle->setRadius(radius);
        space()->appendOdDbEntity(circle.get());
    }
    db->blockUndoRecording(false);
    ASSERT_EQ(count(), 3);
    db->undo();
    EXPECT_EQ(count(), 0);
    EXPECT_FALSE(db->hasUndo());
    db->redo();
    EXPECT_EQ(count(), 3);
    // Undoing a second time shows that the redo put the step back whole.
    db->undo();
    EXPECT_EQ(count(), 0);
}

// Each step bends a polyline of 65,536 vertices, whose copy takes some 3 MiB: forty steps would
// keep 120 MiB of copies without a bound.
TEST(UndoControllerTest, ManyLargeStepsKeepWithinTheBudgetAndTheNewestStillUndo) {
    constexpr unsigned kVertices = 65536;
    constexpr int kSteps = 40;
    OdDbDatabasePtr db = g_OdaMgr.createDatabase(true, OdDb::kEnglish);
    OdDbObjectId id;
    {
        OdDbPolylinePtr polyline = OdDbPolyline::createObject();
        for (unsigned i = 0; i < kVertices; ++i) polyline->addVertexAt(i, OdGePoint2d(i, 0));
        polyline->setBulgeAt(1, 0.5);  // every vertex has its shape from here on
        id = OdDbBlockTableRecord::cast(db->getModelSpaceId().openObject(OdDb::kForWrite).get())
                 ->appendOdDbEntity(polyline.get());
    }
    // Reads vertex 0, the one each step changes, from a freshly opened polyline.
    auto bulge = [&] { return OdDbPolyline::cast(id.openObject().get())->getBulgeAt(0); };

    // Measured once the polyline exists, so that the difference covers what the steps add and not
    // the drawing itself.
    const size_t heapBefore = velmora::testing::HeapBytesInUse();
    for (int step = 1; step <= kSteps; ++step) {
        db->blockUndoRecording(true);
        // Each step sets its own value, 0.01 to 0.40, so the bulge tells which step the drawing
        // stands at.
        OdDbPolyline::cast(id.openObject(OdDb::kForWrite).get())->setBulgeAt(0, step / 100.0);
        db->blockUndoRecording(false);
    }
    EXPECT_LE(db->undoCopyBytes(), ExUndoController::kMaxSizeTotal);
    const size_t heapAfter = velmora::testing::HeapBytesInUse();
    // Taking the smaller value keeps the unsigned difference at 0 if the heap has shrunk. The
    // limit of one and a half budgets, 24 MiB, leaves room for other allocations but not for forty
    // copies.
    EXPECT_LT(heapAfter - std::min(heapBefore, heapAfter), size_t(ExUndoController::kMaxSizeTotal) * 3 / 2)
        << "undo keeps copies beyond its budget";

    int undone = 0;
    while (db->hasUndo()) {
        db->undo();
        ++undone;
        // After the first undo the bulge must be 0.39, after the second 0.38, and so on: the steps
        // kept are the newest, with none missing between them.
        ASSERT_DOUBLE_EQ(bulge(), (kSteps - undone) / 100.0);
    }
    EXPECT_GE(undone, 2) << "the budget holds several steps of this size";
    // Fewer than forty undos means that the oldest steps were dropped to stay within the budget.
    EXPECT_LT(undone, kSteps);
    while (db->hasRedo()) db->redo();
    // Redoing all that was undone must lead back to the last step's value, 0.40.
    EXPECT_DOUBLE_EQ(bulge(), kSteps / 100.0);
}

}  // namespace
