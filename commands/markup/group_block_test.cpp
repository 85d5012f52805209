/*
 * Checks what a group block holds and how it is named, reading the result back from the block
 * definition. The clock is passed in as a fixed number, so the expected names are known in advance
 * and every clash has to be settled by the search in the table.
 */
#include "commands/markup/group_block.h"

#include <gtest/gtest.h>

#include "drawing/oda_mgr.h"
#include "platform/drawingsdk/db/db_line.h"
#include "platform/drawingsdk/db/db_symbol_tables.h"

namespace {

OdDbBlockTableRecordPtr BlockOf(const OdDbEntityPtr& reference) {
    // Works on a reference that was never appended, since the reference itself holds the id of its
    // definition.
    return OdDbBlockTableRecord::cast(OdDbBlockReference::cast(reference.get())->blockTableRecord().openObject().get());
}

OdString Numbered(uint64_t number) { return OdString(kGroupBlockPrefix) + OdString(std::to_wstring(number)); }

OdDbDatabasePtr SavedAndReopened(OdDbDatabase* db, OdDb::SaveType type) {
    OdMemoryStreamPtr stream = OdMemoryStream::createNew();
    db->writeFile(stream.get(), type, OdDb::vAC32);
    // Writing leaves the stream at its end, so it has to go back to the start before it is read.
    stream->rewind();
    // Made without the default contents, as readFile brings in everything.
    OdDbDatabasePtr reopened = g_OdaMgr.createDatabase(false);
    reopened->readFile(stream.get());
    return reopened;
}

TEST(GroupBlockTest, HoldsTheEntitiesInOrderAndIsExplodable) {
    OdDbDatabasePtr db = g_OdaMgr.createDatabase(true, OdDb::kEnglish);
    std::vector<OdDbEntityPtr> lines;
    for (double x : {1.0, 2.0}) {
        OdDbLinePtr line = OdDbLine::createObject();
        // The x of the end point marks each line, so their order can be read back from the block.
        line->setEndPoint({x, 0, 0});
        lines.push_back(OdDbEntityPtr(line.get()));
    }
    OdDbEntityPtr reference = MakeGroupBlock(lines, db, [] { return uint64_t(7); });
    OdDbBlockTableRecordPtr block = BlockOf(reference);
    EXPECT_EQ(block->getName(), Numbered(7));
    EXPECT_TRUE(block->explodable());
    std::vector<double> ends;
    for (OdDbObjectIteratorPtr it = block->newIterator(); !it->done(); it->step())
        ends.push_back(OdDbLine::cast(it->objectId().openObject().get())->endPoint().x);
    EXPECT_EQ(ends, (std::vector<double>{1.0, 2.0}));
    EXPECT_TRUE(reference->ownerId().isNull()) << "the caller appends the reference";

    // An empty list still gives a valid block with nothing in it.
    EXPECT_TRUE(BlockOf(MakeGroupBlock({}, db))->newIterator()->done());
}

// The clock stands still: blocks made within one tick, and those of a drawing saved and opened
// again, must still get names of their own.
TEST(GroupBlockTest, NamesStayUniqueWithinATickAndAcrossSaveAndReopen) {
    const auto sameTick = [] { return uint64_t(1000); };
    // Names have to survive in both file formats, so each gets its own round trip.
    for (OdDb::SaveType type : {OdDb::kDwg, OdDb::kDxf}) {
        OdDbDatabasePtr db = g_OdaMgr.createDatabase(true, OdDb::kEnglish);
        EXPECT_EQ(BlockOf(MakeGroupBlock({}, db, sameTick))->getName(), Numbered(1000));
        // The first block's reference is already dropped, but its definition stays in the table,
        // so 1000 is taken and the search moves on to 1001.
        EXPECT_EQ(BlockOf(MakeGroupBlock({}, db, sameTick))->getName(), Numbered(1001));

        OdDbDatabasePtr reopened = SavedAndReopened(db.get(), type);
        // The file brought back 1000 and 1001, so the search stops at 1002. Asking for a name
        // defines nothing, which is why the block made next gets the same number.
        EXPECT_EQ(NewGroupBlockName(reopened.get(), sameTick), Numbered(1002));
        EXPECT_EQ(BlockOf(MakeGroupBlock({}, reopened, sameTick))->getName(), Numbered(1002));
    }
}

}  // namespace
